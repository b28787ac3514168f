#pragma once
// "Next" of the parameter page for one page or one command: the admission (study_admission.h),
// which asks the user and runs where questions can be shown, and the study (study_run.h), which
// asks nothing, with what the page keeps between its studies. The page (or the command-line
// program) shows the result afterwards.

#include "core/app/run_environment.h"
#include "core/calc/study_admission.h"
#include "core/calc/study_inputs.h"
#include "core/calc/study_record.h"
#include "core/calc/study_run.h"

#include <QString>

namespace nimbel {
class Progress;
class Prompt;
}
namespace nimbel::tables {
class CalcPageTables;
class DataFolder;
}

namespace nimbel::calc {

class CalculationDriver {
public:
    CalculationDriver(app::RunEnvironment environment, tables::DataFolder& folder,
        tables::CalcPageTables& tables, StudyMode mode, Prompt& prompt, Progress& progress);

    // Read by each Admit and Run; a page refreshes it from the application state before Admit.
    app::RunEnvironment environment;
    int threads = 0; // engine threads of the grid; 0: every core, and never more than the cores
    StudyPageState state; // the page's engine constants, peaks and drought days

    // Clears an earlier cancel request, then AdmitStudy: true when Run may follow. Asks through
    // the prompt: call it where questions can be shown.
    bool Admit(const ProjectParameters& p);

    // RunStudy, asking nothing: safe on a worker thread while the caller's thread waits for it.
    StudyRecord Run(const ProjectParameters& p);

    // Admit, Run and the record's notice shown, one after the other on the caller's thread.
    StudyRecord Next(const ProjectParameters& p);

private:
    StudyInputs Inputs(const ProjectParameters& p) const;

    tables::DataFolder& folder_;
    tables::CalcPageTables& tables_;
    StudyMode mode_;
    Prompt& prompt_;
    Progress& progress_;
};

} // namespace nimbel::calc
