#pragma once
// What one calculation ("Next" of the parameter page) returns and everything after it works
// from: the parameters as they were entered, the facts of the prepared series, the selected year
// and its most loaded windows, the run constants as the runs used them, the grid of areas and
// the search's outcome. The result pages, the report, the micropollutant calculation and the
// command line take it as an argument; nothing of it is kept in the application state.

#include "core/app/engine_constants.h"
#include "core/calc/preparation_stop.h"
#include "core/calc/project_parameters.h"
#include "core/engine/governing_limit.h"
#include "core/intake/critical_period.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

namespace nimbel::calc {

enum class CalculationEnd {
    Refused, // the request was not admitted ("Operation canceled!")
    Stopped, // a check or the series preparation stopped it; the page stays open
    ResultPage, // go on to the result page
};

// A message the calculation leaves for whoever shows it (the calculation itself asks nothing).
struct StudyNotice {
    QString title;
    QString text;
    bool empty() const { return text.isEmpty(); }
    bool operator==(const StudyNotice&) const = default;
};

// A row of a series by its key fields.
struct SeriesInstant {
    QDate DATEMES; // invalid: no row
    QString TIMEMES; // "hh:mm:ss"
    bool operator==(const SeriesInstant&) const = default;
};

// What tells whether the data folder's tables are still those a study was made on: the series
// (IMPORT.DBF) by its row count, its first and last rows in date and time order and a checksum
// of its whole file, the critical year (MESURE.DBF) by its row count and a checksum of its file.
struct SeriesFingerprint {
    std::uint32_t importRows = 0;
    SeriesInstant importFirst;
    SeriesInstant importLast;
    QString importChecksum; // SHA-1 of IMPORT.DBF, hexadecimal
    std::uint32_t mesureRows = 0;
    QString mesureChecksum; // SHA-1 of MESURE.DBF, hexadecimal
    bool operator==(const SeriesFingerprint&) const = default;
};

struct StudyRecord {
    StudyMode mode = StudyMode::OwnDataset;
    ProjectParameters parameters; // as they were at "Next"
    CalculationEnd end = CalculationEnd::ResultPage;
    StudyNotice notice; // what to tell the user, when there is something

    // The series.
    bool Prepared = false; // the series preparation went through
    PreparationStop preparationStop = PreparationStop::None; // where it stopped otherwise
    int Drought_days = 0; // days, as the page had raised it by this study
    double tstep_logged = 0; // h, time step of the series as logged; the runs work at constants.tstep
    SeriesFingerprint series; // taken when the study completed; its IMPORT part gives the
                              // series' row count and first and last date and time
    QDate SelectedYearStart;
    QDate SelectedYearEnd;
    intake::HighestLoadWindows HighestLoadWindows {};

    // The run constants as every run of the study read them (tstep and LongestDryPeriod come
    // from the series, tstep being the worked step of at most 6 minutes, hD from the region and
    // the drought days, the others from the parameters).
    NetworkKind NetworkType = NetworkKind::SS;
    app::EngineConstants constants;
    QString Coderegion; // CODE of the REGION.DBF row the runs read

    // The grid and the search.
    double A_min = 0, A_max = 0; // m2
    std::vector<int> AreaList; // m2, own-dataset grid
    double AreaFound = 0; // m2, applicability search
    bool SolutionFound = false;
    // The material of the area found (CODE and NOM; 0 and empty without a solution) and what set
    // that area. Said on the verdict page; not kept in STUDY.JSON, which serves the
    // micropollutants of own-dataset studies.
    int MaterialFound = 0;
    QString MaterialFoundName;
    engine::GoverningLimit governing = engine::GoverningLimit::None;
    int runs = 0; // engine runs made
    double continuity_error_percent = 0; // %, water continuity error of the run where it is largest
    // Copies as they were at "Next".
    double T_NH4 = 0, T_COD = 0, T_TSS = 0, T_NO3 = 0; // mg/L
    double V_design = 0; // m3

    bool operator==(const StudyRecord&) const = default;
};

} // namespace nimbel::calc
