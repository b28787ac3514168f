#pragma once
// "Next" of the parameter page as a core routine: admission, region, stored parameters, run log,
// run constants, area bounds, series preparation, then the own-dataset grid or the applicability
// search. The page (or the command-line program) shows the result afterwards.

#include "core/calc/project_parameters.h"
#include "core/calc/study_record.h"
#include "core/engine/run_publish.h"

#include <QDate>
#include <QString>

#include <vector>

namespace nimbel {
class Progress;
class Prompt;
}
namespace nimbel::app {
class TDM;
}
namespace nimbel::tables {
class CalcPageTables;
}

namespace nimbel::calc {

enum class CalculationEnd {
    Refused, // the request was not admitted ("Operation canceled!")
    Stopped, // a check stopped it (region, land, grid step); the page stays open
    ResultPage, // go on to the result page
};

class CalculationDriver {
public:
    CalculationDriver(
        app::TDM& dm, tables::CalcPageTables& tables, QString mode, Prompt& prompt, Progress& progress);

    int threads = 0; // engine threads of the grid; 0: every core
    engine::PageConstants page; // the page's engine constants
    engine::PeakFields peaks; // live as long as the page
    int Drought_days = 0; // days, raised by each series preparation of the page
    StudyRecord results;

    CalculationEnd Next(const ProjectParameters& parameters);

private:
    bool Admit(const ProjectParameters& p);
    bool PrepareSeries(const ProjectParameters& p, app::RunLog& log);
    engine::EngineSettings RunSettings(const ProjectParameters& p) const;
    void RunGrid(const ProjectParameters& p, app::RunLog& log);
    void RunSearch(const ProjectParameters& p, app::RunLog& log);
    QString T(int text) const;

    app::TDM& dm_;
    tables::CalcPageTables& tables_;
    QString mode_;
    Prompt& prompt_;
    Progress& progress_;
};

// The wetland type as its choice reads on the page, in the language `langue`.
QString WetlandTypeText(int wetlandType, int langue);

} // namespace nimbel::calc
