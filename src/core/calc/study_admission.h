#pragma once
// The first half of "Next" of the parameter page: the questions a study request raises (the
// discretisation, a new import, an imported series an applicability test would replace), asked
// through the prompt where questions can be shown, before the long work runs elsewhere.

#include "core/calc/study_inputs.h"

#include <vector>

namespace nimbel {
class Prompt;
}
namespace nimbel::store {
class Table;
}
namespace nimbel::tables {
class CalcPageTables;
class DataFolder;
}

namespace nimbel::calc {

// True when the study may run. The event and result tables are then rebuilt beside their files
// until RunStudy ends (a refused request empties them in place). A refusal has been shown
// ("Operation canceled!", or a message naming what to change). An applicability test on a
// combined sewer overflow needs an overflow threshold above 0, and asks before its reference
// series replaces an imported one ("No" keeps it and refuses).
bool AdmitStudy(
    const StudyInputs& in, tables::DataFolder& folder, tables::CalcPageTables& tables, Prompt& prompt);

// The tables a study writes its results to: the event table only in developer mode 2, where the
// stored results are shown as they are.
std::vector<store::Table*> StudyResultTables(tables::CalcPageTables& tables, int dev);

} // namespace nimbel::calc
