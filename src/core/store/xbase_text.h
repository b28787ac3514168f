#pragma once
// Text and key forms of xBase values: STR, STRZERO and DTOS as an xBase engine computes them,
// the numeric field text, and the byte keys that a compound index stores.

#include <string>
#include <string_view>

namespace nimbel::store {

// STR(value, width, decimals): right-aligned in exactly `width` characters, rounded to
// `decimals` after reducing the value to 16 significant digits, halves away from zero; no sign
// on a result that rounds to zero; `width` asterisks when it does not fit.
std::string Str(double value, int width, int decimals = 0);

// STRZERO(value, width, decimals): STR with leading blanks turned into '0' and the sign first.
std::string StrZero(double value, int width, int decimals = 0);

// True when a STR/STRZERO result is the overflow form (all asterisks).
bool IsOverflow(std::string_view text);

// Value held by the text of an N field: blanks give 0; leading and trailing blanks are ignored.
// Returns false when the text is not a number (asterisks, stray characters).
bool ParseNumericField(std::string_view text, double& value);

// DTOS form of a Julian day number: "yyyymmdd", or 8 blanks for day 0 (the empty date).
std::string DtosFromJulian(long long julianDay);

// Julian day of a D field's text "yyyymmdd"; 0 for blanks. Returns false when not a valid date.
bool JulianFromDateField(std::string_view text, long long& julianDay);

// 8-byte index key of a number: big-endian IEEE double, top bit set for values >= 0 (-0 counts
// as +0), every bit inverted for negative values, so that unsigned byte order is numeric order.
std::string NumericKey(double value);

// Inverse of NumericKey. `key` holds exactly 8 bytes.
double NumericKeyValue(std::string_view key);

} // namespace nimbel::store
