#pragma once
// The pollutants by the names the results page's tabs give them ("NH4-N" for the code TKN).

#include "core/language.h"

#include <QString>
#include <QStringList>

namespace nimbel::results {

// The pollutants of `codes` ("TKN", "COD", "TSS", "NO3") in the tabs' order, by their names in the
// language `langue` ("N-NH4+", "DCO", "TSS", "N-NO3"), joined by ", ".
QString PollutantNames(const QStringList& codes, Language langue);

} // namespace nimbel::results
