#pragma once
// Everything the own-dataset results show, computed once after the run from the page tables and
// the study record: the box charts, the history, the curves, the ranking table and the smallest
// area meeting every threshold. The results page, the report and the command line read it.

#include "core/calc/study_record.h"
#include "core/results/curve_series.h"
#include "core/results/result_charts.h"
#include "core/results/smallest_area.h"

#include <array>
#include <optional>
#include <vector>

namespace nimbel::store {
class Table;
}
namespace nimbel::tables {
class CalcPageTables;
}

namespace nimbel::results {

// The tables the results read.
struct ResultTables {
    store::Table& mesJour; // daily series
    store::Table& resultat; // one row per run
    store::Table& resultatb; // one row per event within the design volume
    store::Table& evInf; // event inflows
    store::Table& material;

    static ResultTables Of(tables::CalcPageTables& page);
};

struct ResultsModel {
    std::vector<MaterialName> materials; // MATERIAL by CODE
    std::vector<int> areas; // m2, the grid (that of the result rows when the record has none)
    int customPercent = 0;
    OutflowThresholds thresholds; // mg/l
    double V_design = 0; // m3
    QDate SelectedYearStart;
    QDate SelectedYearEnd;

    std::vector<BoxChart> boxes; // the 16 box charts, in the order they are built
    HistoryChart history;
    std::vector<CurveChart> curves; // the 28 curve charts, in the order they are built
    std::array<std::optional<RankingRow>, 5> ranking;
    std::vector<SmallestArea> smallestAreas; // one per material

    // The chart of that name ("ACW_TKN5D", "ACW_COD1FLUX"), or nullptr.
    const BoxChart* Box(const QString& name) const;
    const CurveChart* Curve(const QString& name) const;
    // The NOM of material `code`, or the code in decimal when MATERIAL has no such row.
    QString MaterialLabel(int code) const;
};

// The threshold a pollutant's outflow is held against (NH4-N for TKN), mg/l.
double ThresholdOf(const OutflowThresholds& thresholds, const QString& pollutant);

ResultsModel BuildResultsModel(const ResultTables& tables, const calc::StudyRecord& record);

} // namespace nimbel::results
