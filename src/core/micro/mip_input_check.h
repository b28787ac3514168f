#pragma once
// Entries that would make the fate run divide by zero, found before it starts so that the user
// is told which field to change instead of getting an arithmetic error and no results.

#include "core/language.h"

#include <QString>

namespace nimbel::micro {

struct MipParameters;

// The first such entry, worded for the user (English when `langue` is 1, else French); empty
// when the run can go: a negative surface, a negative concentration or coefficient of a
// micropollutant used (which would give negative masses), concentrations out of the order
// minimum <= median <= maximum, a surface of 0, or a Freundlich exponent of 0 in a
// micropollutant used.
QString MipInputProblem(const MipParameters& p, Language langue);

} // namespace nimbel::micro
