/*
 * Takes a study through admission, run and notice, handing both stages inputs rebuilt from the
 * current environment and thread count, so a change between Admit and Run reaches the run.
 */
#include "core/calc/calculation_driver.h"

#include "core/progress.h"
#include "core/prompt.h"

namespace nimbel::calc {

CalculationDriver::CalculationDriver(app::RunEnvironment environment, tables::DataFolder& folder,
    tables::CalcPageTables& tables, StudyMode mode, Prompt& prompt, Progress& progress)
    : environment(std::move(environment))
    , folder_(folder)
    , tables_(tables)
    , mode_(mode)
    , prompt_(prompt)
    , progress_(progress)
{
}

StudyInputs CalculationDriver::Inputs(const ProjectParameters& p) const
{
    return { environment, mode_, p, threads };
}

bool CalculationDriver::Admit(const ProjectParameters& p)
{
    progress_.ClearCancel();
    return AdmitStudy(Inputs(p), folder_, tables_, prompt_);
}

StudyRecord CalculationDriver::Run(const ProjectParameters& p)
{
    // The state member is passed on at each run, which lets it carry over from one study to the
    // next.
    return RunStudy(Inputs(p), folder_, tables_, state, progress_);
}

StudyRecord CalculationDriver::Next(const ProjectParameters& p)
{
    // A refusal returns before Run and shows no notice here; the record still carries the mode and
    // parameters.
    if (!Admit(p)) {
        StudyRecord refused;
        refused.mode = mode_;
        refused.parameters = p;
        refused.end = CalculationEnd::Refused;
        return refused;
    }
    StudyRecord r = Run(p);
    if (!r.notice.empty())
        prompt_.ShowError(r.notice.title, r.notice.text);
    return r;
}

} // namespace nimbel::calc
