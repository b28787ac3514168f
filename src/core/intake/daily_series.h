#pragma once
// The daily step of the series preparation: the time step of the series, its daily totals in
// MESJOUR and its longest summer drought.

#include "core/intake/preparation_context.h"

#include <QString>

namespace nimbel::store {
class Table;
}

namespace nimbel::intake {

// Hours of a time text "hh:mm:ss" as whole minutes: hh (characters 1-2) x 60 + mm (4-5); 0 when
// either does not read as a number.
int MinutesOfTimeText(const QString& time);

// Hours from t1 to t2, the first two times of a series, taken from whole minutes so that every
// pair 6 minutes apart gives the same double (0.1), across midnight too ("23:54:00" then
// "00:00:00": t1 greater than t2 as text adds a day).
double TimeStepHours(const QString& t1, const QString& t2);

// Fills `mesJour` (MESJOUR, emptied first) from `import` (IMPORT.DBF, walked by date and time):
// one row per day with the day's inflow (m3) and its COD, TKN, TSS and NO3 loads (g, the sums of
// concentration x inflow). The first date and the date on which the series ends get no row, as
// they are partial days; a day missing between two days present gets a row of zeros.
// Sets `tstep` (h) to the shortest interval between two consecutive rows, from whole minutes as
// TimeStepHours counts them (left as it was with fewer than two rows), and raises
// `Drought_days` to the longest run of dry days (inflow exactly 0) of the series that touches
// the warm season (23 June to 22 September). Days absent from the series neither count in a run
// nor break it; the first and last dates do take part.
void BuildDailySeries(
    store::Table& import, store::Table& mesJour, double& tstep, int& Drought_days, StepContext& context);

} // namespace nimbel::intake
