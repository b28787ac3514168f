#pragma once
// Three weeks of summer with six triangular storms, the series the study tests log at various
// steps: dry spells of 4, 5, 2 and 1 days between the storms, the longest ending on day 13, which
// starts the critical year; the series ends dry.

#include <QDate>

#include <cmath>

namespace nimbel::test {

struct Storm {
    int day; // days after kStormsFirstDay
    int start; // minute of the day
    int minutes; // duration
    double peak; // m3 per minute
};

inline const QDate kStormsFirstDay(2023, 7, 1);
constexpr int kStormDays = 21;
constexpr Storm kStorms[] = { { 2, 120, 480, 2.0 }, { 3, 600, 240, 0.8 }, { 8, 300, 240, 0.5 },
    { 14, 0, 360, 1.5 }, { 15, 900, 180, 1.0 }, { 18, 60, 180, 3.0 } };

// The inflow rate (m3 per minute) at `minute` of `day`.
inline double StormInflowRate(int day, int minute)
{
    for (const Storm& s : kStorms) {
        if (s.day == day && minute >= s.start && minute < s.start + s.minutes)
            return s.peak * (1 - std::fabs(2.0 * (minute - s.start) / s.minutes - 1));
    }
    return 0;
}

} // namespace nimbel::test
