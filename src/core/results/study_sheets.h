#pragma once
// The sheets of the results workbook about the study as a whole: its parameters and series facts
// with its most loaded windows, and per material the answer the results page gives above its tabs.

#include "core/calc/study_record.h"
#include "core/language.h"
#include "core/results/results_model.h"
#include "core/results/workbook_sheets.h"

namespace nimbel::results {

// "Study": what the study read (an own-dataset study reads no catchment, land use, population or
// overflow threshold, which make the reference series of an applicability test), the series
// facts, and beside them the five most loaded windows.
WorkbookSheet StudySheet(const calc::StudyRecord& record, Language langue);

// "Smallest area": per material the area from which every larger area studied meets every
// threshold, the first area that meets them, the larger ones failing again and the answer in words.
WorkbookSheet AnswerSheet(const ResultsModel& model, Language langue);

} // namespace nimbel::results
