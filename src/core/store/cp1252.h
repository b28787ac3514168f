#pragma once
// Text fields of our tables hold Windows-1252 bytes; the program works in QString.

#include <QString>
#include <string>
#include <string_view>

namespace nimbel::store {

QString FromCp1252(std::string_view bytes);

// Characters outside Windows-1252 become '?'.
std::string ToCp1252(const QString& text);

} // namespace nimbel::store
