#include "core/app/seasons.h"

namespace nimbel::app {

namespace {

// The date's "mm-dd" as the number mm x 100 + dd, which orders days as their texts do.
int MonthDay(const QDate& date)
{
    return date.month() * 100 + date.day();
}

bool IsWarm(int monthDay)
{
    return monthDay >= 623 && monthDay < 923;
}

} // namespace

QString SeasonOfDate(const QDate& date)
{
    const int monthDay = MonthDay(date);
    if (IsWarm(monthDay))
        return QStringLiteral("CHAUD");
    if (monthDay >= 1223 || monthDay < 323)
        return QStringLiteral("FROID");
    return QStringLiteral("INTER");
}

bool HasWarmDay(const QDate& first, const QDate& last)
{
    if (!first.isValid() || !last.isValid())
        return false;
    // Any span of a year holds a warm day, so the walk ends within a year of `first`.
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        if (IsWarm(MonthDay(day)))
            return true;
    }
    return false;
}

} // namespace nimbel::app
