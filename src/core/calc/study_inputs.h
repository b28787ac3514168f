#pragma once
// Everything a study reads besides its tables: the program's environment (language, run log,
// formats, settings file, reference series), the mode, the page's entries and the engine
// threads. The page or the command line fills it on the thread that asks for the study.

#include "core/app/run_environment.h"
#include "core/calc/project_parameters.h"
#include "core/engine/engine_settings.h"
#include "core/engine/run_publish.h"

#include <QString>

namespace nimbel::calc {

struct StudyInputs {
    app::RunEnvironment environment;
    StudyMode mode = StudyMode::OwnDataset;
    ProjectParameters parameters;
    int threads = 0; // engine threads of the grid; 0: every core, and never more than the cores
};

// What a page keeps from one study to the next and each study reads and updates.
struct StudyPageState {
    engine::PageConstants page; // the page's engine constants
    engine::PeakFields peaks; // live as long as the page
    int Drought_days = 0; // days, raised by each series preparation of the page
};

} // namespace nimbel::calc
