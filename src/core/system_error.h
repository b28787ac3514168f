#pragma once
// The system's own words for an errno value, as messages quote them ("No space left on device").

#include <QString>

#include <cstring>

namespace nimbel {

inline QString SystemErrorText(int cause)
{
    return QString::fromLocal8Bit(std::strerror(cause));
}

} // namespace nimbel
