#pragma once
// "Next" of the parameter page as a core routine, in two halves. Admit asks the user what the
// request needs (the discretisation, a new import) and must run where questions can be asked.
// Run does the long work without asking anything: region, stored parameters, run log, run
// constants, area bounds, series preparation, then the own-dataset grid or the applicability
// search; it returns the study record, whose notice says what the page has to show. The page
// (or the command-line program) shows the result afterwards.

#include "core/calc/project_parameters.h"
#include "core/calc/study_record.h"
#include "core/engine/run_publish.h"

#include <QString>

#include <vector>

namespace nimbel {
class Progress;
class Prompt;
}
namespace nimbel::app {
class TDM;
}
namespace nimbel::store {
class Table;
}
namespace nimbel::tables {
class CalcPageTables;
}

namespace nimbel::calc {

class CalculationDriver {
public:
    CalculationDriver(
        app::TDM& dm, tables::CalcPageTables& tables, QString mode, Prompt& prompt, Progress& progress);

    int threads = 0; // engine threads of the grid; 0: every core, and never more than the cores
    engine::PageConstants page; // the page's engine constants
    engine::PeakFields peaks; // live as long as the page
    int Drought_days = 0; // days, raised by each series preparation of the page

    // Clears an earlier cancel request and admits the request: true when the calculation may
    // run. The event and result tables are then empty: rebuilt beside their files until Run ends
    // (a refused request empties them in place). A refusal has been shown ("Operation
    // canceled!", or a message naming what to change). An applicability test on a combined
    // sewer overflow needs an overflow threshold above 0, and asks before its reference series
    // replaces an imported one ("No" keeps it and refuses). Asks through the prompt: call it
    // where questions can be shown.
    bool Admit(const ProjectParameters& p);

    // The calculation itself, asking nothing: what stops it is in the record (`end`, `notice`;
    // a series preparation that stops also sets `preparationStop`, and an applicability test then
    // empties IMPORT.DBF again, as after any end but its verdict). A study that runs to its end is saved in
    // the data folder (see study_file.h); an earlier saved study is removed just before the run
    // changes IMPORT.DBF or MESURE.DBF, so that a refused or stopped request leaves it in force. Errors
    // of the tables and the engine are raised; a cancel request raises EAbort, the result tables left empty.
    // The event and result tables hold the run's rows when it ends, however it ends; a program
    // killed meanwhile leaves the previous ones whole.
    StudyRecord Run(const ProjectParameters& p);

    // Admit, Run and the record's notice shown, one after the other on the caller's thread.
    StudyRecord Next(const ProjectParameters& p);

private:
    enum class Admission {
        Admitted,
        Refused, // "Operation canceled!" follows
        Declined, // the user's own answer, or a refusal whose message says it all
    };
    Admission AdmitRequest(const ProjectParameters& p);
    Admission AdmitApplicabilityTest(const ProjectParameters& p);
    std::vector<store::Table*> ResultTables() const;
    StudyRecord RunAdmitted(const ProjectParameters& p);
    void SetRunConstants(StudyRecord& r) const;
    PreparationStop PrepareSeries(StudyRecord& r, app::RunLog& log, PreparationFacts& facts);
    engine::EngineSettings RunSettings(const StudyRecord& r) const;
    void RunGrid(StudyRecord& r, app::RunLog& log);
    void RunSearch(StudyRecord& r, app::RunLog& log);
    void SaveStudy(StudyRecord& r);
    StudyRecord& Stop(StudyRecord& r, int title, int text) const;
    QString T(int text) const;

    app::TDM& dm_;
    tables::CalcPageTables& tables_;
    QString mode_;
    Prompt& prompt_;
    Progress& progress_;
    bool referenceLoaded_ = false; // this run's reference series is in IMPORT.DBF
};

// The engine threads of a grid asked for `asked` threads (0: every core): at most the cores.
int EngineThreads(int asked);

// The wetland type as its choice reads on the page, in the language `langue`.
QString WetlandTypeText(int wetlandType, int langue);

} // namespace nimbel::calc
