// Season boundaries and the search for a warm day.

#include "core/app/seasons.h"

#include <gtest/gtest.h>

namespace nimbel::app {
namespace {

// Checks SeasonOfDate on both sides of each season change and HasWarmDay on ranges of dates.
// Seasons change on the 23rd: FROID runs from 23 December over the new year to 22 March, CHAUD
// from 23 June to 22 September, and INTER fills the gaps. A warm day is one in CHAUD.
TEST(SeasonOfDate, BoundaryDays)
{
    const struct {
        QDate date;
        const char* season;
    } cases[] = {
        { QDate(2023, 6, 22), "INTER" },
        { QDate(2023, 6, 23), "CHAUD" },
        { QDate(2023, 9, 22), "CHAUD" },
        { QDate(2023, 9, 23), "INTER" },
        { QDate(2023, 12, 22), "INTER" },
        { QDate(2023, 12, 23), "FROID" },
        { QDate(2023, 12, 31), "FROID" },
        { QDate(2024, 1, 1), "FROID" },
        { QDate(2024, 2, 29), "FROID" },
        { QDate(2024, 3, 22), "FROID" },
        { QDate(2024, 3, 23), "INTER" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SeasonOfDate(c.date), QString::fromLatin1(c.season))
            << c.date.toString(Qt::ISODate).toStdString();
}

// Looking at the two ends is not enough: 2000 to 2030 starts and ends in January yet holds warm
// days. A reversed range or a null first date gives false, even with 1 July at one end.
TEST(HasWarmDay, FirstToLastInclusive)
{
    const struct {
        QDate first;
        QDate last;
        bool warm;
    } cases[] = {
        { QDate(2023, 6, 22), QDate(2023, 6, 22), false },
        { QDate(2023, 6, 22), QDate(2023, 6, 23), true },
        { QDate(2023, 9, 22), QDate(2023, 9, 22), true },
        { QDate(2023, 9, 23), QDate(2024, 6, 22), false }, // the whole rest of the year
        { QDate(2023, 12, 1), QDate(2024, 1, 31), false },
        { QDate(2023, 7, 1), QDate(2023, 6, 30), false }, // first after last
        { QDate(2000, 1, 1), QDate(2030, 1, 1), true },
        { QDate(), QDate(2023, 7, 1), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasWarmDay(c.first, c.last), c.warm)
            << c.first.toString(Qt::ISODate).toStdString() << " .. "
            << c.last.toString(Qt::ISODate).toStdString();
}

} // namespace
} // namespace nimbel::app
