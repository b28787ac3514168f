#pragma once
// "Next" of the parameter page as a core routine: admission, region, stored parameters, run log,
// run constants, area bounds, series preparation, then the own-dataset grid or the applicability
// search. The page (or the command-line program) shows the result afterwards.

#include "core/calc/project_parameters.h"
#include "core/engine/run_publish.h"
#include "core/intake/critical_period.h"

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

// What the result pages read after a calculation.
struct CalculationResults {
    bool Prepared = false; // the series preparation went through
    QDate SelectedYearStart;
    QDate SelectedYearEnd;
    intake::HighestLoadWindows HighestLoadWindows {};
    std::vector<int> AreaList; // m2, own-dataset grid
    double AreaFound = 0; // m2, applicability search
    bool SolutionFound = false;
    int runs = 0; // engine runs made
    // Copies as they were at "Next".
    double T_NH4 = 0, T_COD = 0, T_TSS = 0, T_NO3 = 0; // mg/L
    double V_design = 0; // m3
    double WetInflowThreshold = 0; // m3 per step
    // Run values, for the summary of the command-line program.
    double A_min = 0, A_max = 0; // m2
    double hn = 0, hD = 0; // m
    double tstep = 0; // h
    double LongestDryPeriod = 0; // days
};

enum class CalculationEnd {
    Refused, // the request was not admitted ("Operation canceled!")
    Stopped, // a check stopped it (region, land, grid step); the page stays open
    ResultPage, // go on to the result page
};

class CalculationDriver {
public:
    CalculationDriver(app::TDM& dm, tables::CalcPageTables& tables, QString mode, Prompt& prompt, Progress& progress);

    int threads = 0; // engine threads of the grid; 0: every core
    engine::PageConstants page; // the page's engine constants
    engine::PeakFields peaks; // live as long as the page
    int Drought_days = 0; // days, raised by each series preparation of the page
    CalculationResults results;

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
