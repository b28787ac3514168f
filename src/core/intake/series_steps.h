#pragma once
// The time step of an imported series, checked over every row: the rows must fall on one regular
// step of whole minutes, at most a day, and a row off it is refused with the rows named. Missing
// rows (gaps) are allowed, and counted. Without this check the step came from the first two
// rows alone: one stray row made it 3 minutes for a whole 6-minute year, silently.

#include "core/language.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

namespace nimbel::intake {

// One row of the series: when it was logged and where it was read from. Kept small: a series
// of ten years holds close to a million of them.
struct RowInstant {
    std::int64_t seconds = 0; // since the start of the Julian day 0
    int sheetRow = 0; // worksheet row
};

// The instant of a row dated `date` at `time` ("hh:mm:ss"); false when either does not read.
bool InstantOf(const QDate& date, const QString& time, int sheetRow, RowInstant& instant);

struct SeriesSteps {
    int rows = 0;
    std::int64_t stepSeconds = 0; // s, the series' step; 0 with fewer than two rows
    int gaps = 0; // intervals longer than one step
    std::int64_t longestGapSeconds = 0; // s without a row in the longest gap (its interval less one step)
    int longestGapAfterRow = 0; // worksheet rows around the longest gap
    int longestGapBeforeRow = 0;
    double StepHours() const { return static_cast<double>(stepSeconds) / 3600.0; }
};

// Seconds since the day began of "hh:mm:ss" (as the import writes times); -1 for another text.
int SecondsOfTimeText(const QString& time);

// The step of `rows` (any order): the interval that occurs most often between consecutive rows
// (the shortest of equals). Throws EConvertError, in the language `langue`,
// naming worksheet rows: a row repeating the instant of an earlier one (the daily sums would count
// it twice), a step that is not a whole number of minutes or longer than a day, a row whose
// interval from the one before is not a whole number of steps.
SeriesSteps CheckSeriesSteps(std::vector<RowInstant> rows, Language langue);

// "every 6 min, 2 gaps, the longest 30 days 0 h 0 min (after row 12)" in the language `langue`.
QString SeriesStepsText(const SeriesSteps& steps, Language langue);

// A duration as days, hours and minutes ("30 d 2 h 6 min", "6 min"), for messages.
QString DurationText(std::int64_t seconds, Language langue);

} // namespace nimbel::intake
