#pragma once
// The own-dataset results as a workbook that opens in any spreadsheet program: the study's
// parameters and series facts, one sheet per pollutant with its RESULTAT rows and the per-material
// percentiles of the events, the daily series of the selected year and the ranking table. Numbers
// stay numbers with their units in the headings, dates are dates, heading rows stay in view.

#include "core/calc/study_record.h"
#include "core/language.h"
#include "core/results/results_model.h"
#include "core/results/workbook_sheets.h"

#include <vector>

namespace nimbel::results {

// The sheets in the language `langue`. Reads RESULTAT and MESJOUR of
// `tables` and leaves them in their earlier order.
std::vector<WorkbookSheet> ResultsWorkbookSheets(
    const ResultTables& tables, const calc::StudyRecord& record, const ResultsModel& model, Language langue);

} // namespace nimbel::results
