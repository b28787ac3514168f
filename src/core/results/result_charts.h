#pragma once
// The data of every chart of the own-dataset results, as plain records: what the results page,
// the report and the command line draw or print. Texts (titles, legends) belong to whoever shows
// them; a record carries the chart's name, its numbers and the keys of its series.

#include "core/results/box_summary.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace nimbel::results {

// The pollutants in the order of the page's tabs, by their table codes.
inline const char* const kPollutantCodes[] = { "TKN", "COD", "TSS", "NO3" };

// Nitrogen is studied per material; COD and TSS only on the material of code 1.
inline bool PerMaterial(const QString& pollutant)
{
    return pollutant == QLatin1String("TKN") || pollutant == QLatin1String("NO3");
}

enum class BoxKind {
    FiveWorstDays, // the most loaded window, day by day
    SelectedYear, // wet days of the year selected for sizing
    CompleteDataset, // wet days of the whole series
    EventsWithinDesign, // event volumes up to the design volume
    AllEvents, // every event volume
};

struct BoxChart {
    QString name; // "ACW_TKN5D", "ACW_INFWY"...
    BoxKind kind = BoxKind::SelectedYear;
    QString quantity; // "TKN", "COD", "TSS", "NO3" or "INFLOW"
    // No box at all: the most loaded window is empty.
    std::optional<BoxSummary> box;
    std::optional<double> designVolume; // m3, on the event-volume charts
};

enum class CurveKind { Concentration, Flux };

enum class SeriesKey {
    Material, // one material of the all-materials nitrogen charts
    AllMaterials, // the single series of the COD and TSS all-materials charts
    Max, // "100 %" of the events of one material
    Median, // "50 %"
    Custom, // the user's percentile
    Threshold,
    Load, // hydraulic load, m
    ShortCircuit, // % of outflow steps with shortcutting
};

struct CurvePoint {
    int area = 0; // m2, one of the grid's areas
    double value = 0;
};

struct CurveSeries {
    SeriesKey key = SeriesKey::Material;
    int material = 0; // CODE, for Material and AllMaterials
    QString name; // NOM of that material
    std::vector<CurvePoint> points; // in the order of the grid's areas
};

struct CurveChart {
    QString name; // "ACW_TKNCC", "ACW_TKN1FLUX"...
    QString pollutant; // "TKN", "COD", "TSS", "NO3"
    CurveKind kind = CurveKind::Concentration;
    int material = 0; // 0: the all-materials chart; else the material's number
    // The per-material nitrogen charts: the material's NOM, or its number when MATERIAL has no
    // such code. Empty for the all-materials charts and for COD and TSS.
    QString materialLabel;
    int customPercent = 0; // the user's percentile, 0: none
    std::vector<CurveSeries> series;

    const CurveSeries* Series(SeriesKey key, int material = 0) const;
};

struct HistoryBar {
    QDate day;
    double inflow = 0; // m3
};

struct HistoryChart {
    QString name = QStringLiteral("ACW_History");
    QDate start; // the selected year
    QDate end;
    std::vector<HistoryBar> bars; // every day of MESJOUR in the year, by date
};

// One line of the ranking table: a most loaded window.
struct RankingRow {
    QDate Begin;
    QDate End;
    double LoadKg = 0; // kg of NH4-N over the window
    double MeanFlow = 0; // m3/day
    bool InSelectedYear = false; // the window begins within the selected year
};

} // namespace nimbel::results
