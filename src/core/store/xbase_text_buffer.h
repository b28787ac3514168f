#pragma once
// Forms of xbase_text.h that write into a caller's buffer, so that key evaluation builds a key in
// place without allocating. Used inside the store only.

namespace nimbel::store::detail {

void FormatStr(double value, int width, int decimals, char* out); // `width` bytes
void FormatStrZero(double value, int width, int decimals, char* out); // `width` bytes
void FormatDtos(long long julianDay, char* out); // 8 bytes

} // namespace nimbel::store::detail
