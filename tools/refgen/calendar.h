#pragma once
// The few calendar facts the generator needs, without a date library.

#include <string>

namespace nimbel::refgen {

constexpr int kStepsPerDay = 240; // 6-minute steps
constexpr double kStepHours = 0.1; // h

inline bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

inline int DaysInMonth(int year, int month)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

inline int DaysInYear(int year)
{
    return IsLeapYear(year) ? 366 : 365;
}

struct CivilDate {
    int year;
    int month;
    int day;

    CivilDate Next() const
    {
        if (day < DaysInMonth(year, month))
            return { year, month, day + 1 };
        return month < 12 ? CivilDate { year, month + 1, 1 } : CivilDate { year + 1, 1, 1 };
    }
};

// Days from 30 December 1899: the number a workbook stores for a date after February 1900.
inline long DaySerial(const CivilDate& date)
{
    long days = 0;
    for (int y = 1900; y < date.year; ++y)
        days += DaysInYear(y);
    for (int m = 1; m < date.month; ++m)
        days += DaysInMonth(date.year, m);
    return days + date.day + 1; // 1 January 1900 lies 2 days after 30 December 1899
}

} // namespace nimbel::refgen
