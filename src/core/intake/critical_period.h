#pragma once
// The critical year of a series, chosen on the daily totals of MESJOUR in five steps: the most
// loaded window of a few days (NH4-N), the wettest year-long window that holds it, the year's
// ends moved to run boundaries, the longest dry period inside the year, and the year copied into
// MESURE.DBF so that it starts on the last day of that dry period. A step that finds nothing
// returns the date 0 (an invalid QDate), which ends the preparation.

#include "core/intake/preparation_context.h"
#include "core/intake/worked_step.h"

#include <QDate>

#include <array>

namespace nimbel::store {
class Table;
}

namespace nimbel::intake {

// Length of the load window: days.
constexpr int kLoadWindowDays = 5;

struct HighestLoadWindow {
    QDate Begin; // invalid: an entry never filled
    QDate End;
    double Load = 0; // g of NH4-N over the window
    double MeanFlow = 0; // m3/day over the window
    bool operator==(const HighestLoadWindow&) const = default;
};

// The five most loaded windows by descending load, kept for the result pages.
using HighestLoadWindows = std::array<HighestLoadWindow, 5>;

// Walks MESJOUR with a sliding window of `loadWindowDays` days and returns the first day of the
// window with the highest NH4-N load, or the date 0 when no window has a load above 0. Fills
// `ranking` with the five highest windows (overlapping windows ranked like any others).
QDate SelectHighestLoadWindow(
    store::Table& mesJour, int loadWindowDays, HighestLoadWindows& ranking, StepContext& context);

// The first day of the 365-day window of MESJOUR with the highest inflow volume among those that
// hold the `loadWindowDays` days from `x`, or the date 0.
QDate SelectWettestYear(store::Table& mesJour, const QDate& x, int loadWindowDays, StepContext& context);

// The last day of the year that begins on `start`: the same date 12 months later (29 February
// gives 28 February) minus one day.
QDate YearWindowEnd(const QDate& start);

// Moves `start` back to the first day of the wet or dry run it lies in, and `end` forward to the
// end of its wet run or back to the last wet day before its dry run.
void AlignPeriodToRuns(store::Table& mesJour, QDate& start, QDate& end, StepContext& context);

// The last day of the longest dry period from `start` to `end` (a dry spell reaching `end` does
// not count; the earlier of equal runs wins), or the date 0. Sets `LongestDryPeriod` (days) to
// its length, 0 when there is none.
QDate FindLongestDryPeriod(store::Table& mesJour, const QDate& start, const QDate& end,
    double& LongestDryPeriod, StepContext& context);

// Empties `mesure` (MESURE.DBF) and copies into it the rows of `import` (IMPORT.DBF) dated from
// `lastDryDay` to `end`, then those from `start` to the day before `lastDryDay`, dates unchanged.
// A series logged at a longer step than the engine works on (`step.Split()`) gets `step.rows`
// rows per logged row, `step.worked` hours apart: the volume shared out (ShareVolume), the
// concentrations kept; the run log says so once.
void CropCriticalYear(store::Table& import, store::Table& mesure, const QDate& start, const QDate& end,
    const QDate& lastDryDay, StepContext& context, const WorkedStep& step = {});

} // namespace nimbel::intake
