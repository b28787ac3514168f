#pragma once
// The micropollutant results as a workbook (nimbel-cli micro --xlsx): a sheet of the history
// grid with each micropollutant's mass balance, and a sheet of the events of RESMIP.DBF.

#include "core/language.h"
#include "core/micro/mip_results.h"
#include "core/results/workbook_sheets.h"

#include <vector>

namespace nimbel::store {
class Table;
}

namespace nimbel::micro {

// The sheets in the language `langue`; `resmip` (open) is walked in its PK
// order, which is restored afterwards.
std::vector<results::WorkbookSheet> MipWorkbookSheets(
    store::Table& resmip, const std::vector<MipResult>& results, Language langue);

} // namespace nimbel::micro
