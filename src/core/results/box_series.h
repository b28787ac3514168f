#pragma once
// The box charts of the results: daily loads of the most loaded window, daily loads and volumes
// of the wet days (selected year or whole series), event volumes. Each routine walks its table
// in the tag it needs and leaves the table in its earlier order with no range set.

#include "core/intake/critical_period.h"
#include "core/results/box_summary.h"

#include <QDate>
#include <QString>

#include <optional>

namespace nimbel::store {
class Table;
}

namespace nimbel::results {

// The days of `window` in MESJOUR (tag "PK"): maximum, mean, mean, mean and minimum of
// `field` (a load in g). Nothing when the window is empty or holds no day.
std::optional<BoxSummary> AddWindowBox(
    store::Table& mesJour, const intake::HighestLoadWindow& window, const QString& field);

// First and last day of a period, both included.
struct DayRange {
    QDate start;
    QDate end;
};

// The wet days of MESJOUR, walked in the tag `tag` of `field` so that the values come in
// ascending order: a day is wet when its INFLOW reaches 24 times `wetInflowThreshold` (m3 per
// step). With `year`, only the days within it (none when its dates are not known).
BoxSummary AddValueBox(store::Table& mesJour, const QString& field, const QString& tag,
    double wetInflowThreshold, const std::optional<DayRange>& year = std::nullopt);

// The least daily inflow of a wet day, m3: 24 steps at the wet-step threshold, compared at the
// six decimals the INFLOW field keeps (24 x 0.05 is 1.2000000000000002 in binary, and a day of
// exactly 1,2 m3 is wet).
double WetDayInflow(double wetInflowThreshold);

// Event volumes of the event inflow table (tag "PK", ascending): every event, or with
// `withinDesign` those up to `V_design` (m3). With no event selected the five values are 0.
BoxSummary AddEventVolumeBox(store::Table& evInf, double V_design, bool withinDesign);

} // namespace nimbel::results
