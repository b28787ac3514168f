#pragma once
// A value as a numeric table field stores it. Whatever passes through a field (the nitrified
// masses of MESURE.DBF, the result rows, the event inflows) is rounded here when it is kept in
// memory instead, so a run gives the same result whichever way its values travel.

#include <string_view>

namespace nimbel::engine {

// `value` as an N `width`.`decimals` field holds it: the text STR(value, width, decimals) read
// back. Throws EInvalidOperation naming `field` when the value is not finite or does not fit.
double AsStored(double value, int width, int decimals, std::string_view field);

// The common N 20.6 field: six decimals.
inline double AsStoredN206(double value, std::string_view field) { return AsStored(value, 20, 6, field); }

} // namespace nimbel::engine
