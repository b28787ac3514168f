#include "core/progress.h"

#include "core/exceptions.h"

namespace nimbel {

void Progress::ThrowIfCancelled(int langue) const
{
    if (CancelRequested())
        ThrowCancelled(langue);
}

void ThrowCancelled(int langue)
{
    throw EAbort(langue == 1 ? QStringLiteral("Calculation cancelled") : QStringLiteral("Calcul annulé"));
}

} // namespace nimbel
