#pragma once
// The second half of "Next" of the parameter page: the study itself, asking nothing. Region,
// stored parameters, run log, run constants, area bounds, series preparation, then the
// own-dataset grid or the applicability search; it returns the study record, whose notice says
// what the page has to show. It reads nothing of the program but its inputs and writes nothing
// but the data folder, the page's tables, the settings file and the run log its inputs name, so
// studies of separate data folders can run at once on separate threads.

#include "core/calc/study_inputs.h"
#include "core/calc/study_record.h"
#include "core/language.h"

#include <QString>

namespace nimbel {
class Progress;
}
namespace nimbel::tables {
class CalcPageTables;
class DataFolder;
}

namespace nimbel::calc {

// Runs a study that AdmitStudy admitted. What stops it is in the record (`end`, `notice`; a
// series preparation that stops also sets `preparationStop`, and an applicability test then
// empties IMPORT.DBF again, as after any end but its verdict). A study that runs to its end is
// saved in the data folder (see study_file.h); an earlier saved study is removed just before the
// run changes IMPORT.DBF or MESURE.DBF, so that a refused or stopped request leaves it in force.
// Errors of the tables and the engine are raised; a cancel request raises EAbort, the result
// tables left empty. The event and result tables hold the run's rows when it ends, however it
// ends; a program killed meanwhile leaves the previous ones whole.
StudyRecord RunStudy(const StudyInputs& in, tables::DataFolder& folder, tables::CalcPageTables& tables,
    StudyPageState& state, Progress& progress);

// The engine threads of a grid asked for `asked` threads (0: every core): at most the cores.
int EngineThreads(int asked);

} // namespace nimbel::calc
