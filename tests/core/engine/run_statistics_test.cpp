// Moving averages, events and the run's end values.
#include "core/engine/run_statistics.h"

#include <gtest/gtest.h>

using namespace nimbel::engine;

namespace {

TEST(RunStatistics, AveragesOverTheStepsOfTheEventWithinItsFirstDay)
{
    // AddStep takes a volume and a mass, and their quotient is the concentration: 40 g in 2 m3
    // gives 20 mg/l. Until the window is full, the mean divides by the steps made so far.
    RunStatistics stats(4, 1.0, 2.0); // 4-step window, hourly steps, grace period 2 h
    stats.AddStep(1.0, 10.0); // 10 mg/l, 10 g/h; t = 1 h: within the grace period
    stats.AddStep(2.0, 40.0); // 20 mg/l, 40 g/h; t = 2 h: not yet beyond it
    EXPECT_EQ(stats.events().back().event_peak_ma_cc, 0.0);
    stats.AddStep(1.0, 30.0); // 30 mg/l; t = 3 h: mean of 3 steps = 20
    EXPECT_EQ(stats.events().back().event_peak_ma_cc, 20.0);
    EXPECT_NEAR(stats.events().back().event_peak_ma_flux, 80.0 / 3, 1e-12);
    // The mean of 15 does not lower the event's peak, which stays at 20.
    stats.AddStep(0.0, 0.0); // no outflow counts as 0: (10 + 20 + 30 + 0) / 4 = 15
    // The fifth step replaces the oldest entry, 10 mg/l and 10 g/h, in the 4-step window.
    stats.AddStep(1.0, 50.0); // window (50 + 20 + 30 + 0) / 4 = 25
    EXPECT_EQ(stats.events().back().event_peak_ma_cc, 25.0);
    EXPECT_EQ(stats.Abs_peak_ma_cc(), 25.0);
    EXPECT_NEAR(stats.events().back().event_peak_ma_flux, 30.0, 1e-12); // (50 + 40 + 30 + 0) / 4
}

TEST(RunStatistics, StepConcentrationsAreRoundedToThreeDecimals)
{
    // Without a grace period the first step already sets a peak of 0.333, which the mean of both
    // steps then raises.
    RunStatistics stats(2, 1.0, 0.0);
    stats.AddStep(3.0, 1.0); // 0.3333... -> 0.333
    stats.AddStep(3.0, 2.0); // 0.6666... -> 0.667
    EXPECT_NEAR(stats.events().back().event_peak_ma_cc, 0.5, 1e-15); // (0.333 + 0.667) / 2
    EXPECT_NEAR(stats.events().back().event_peak_ma_flux, 1.5, 1e-15); // (1 + 2) / 2
}

TEST(RunStatistics, NewEventStartsWithFreshWindows)
{
    // The first event exists from construction, so one StartEvent call makes two. Inflow and the
    // overflow mark go to the latest event, while F_in_tot and the absolute peak span the run: 5 +
    // 3 = 8 and max(90, 30) = 90.
    RunStatistics stats(3, 1.0, 0.0);
    stats.AddStep(1.0, 90.0);
    stats.AddInflow(5.0);
    stats.MarkOverflow();
    stats.StartEvent();
    stats.AddStep(1.0, 30.0);
    stats.AddInflow(2.5);
    stats.AddInflow(0.5);
    ASSERT_EQ(stats.events().size(), 2u);
    EXPECT_EQ(stats.events()[0].event_peak_ma_cc, 90.0);
    EXPECT_TRUE(stats.events()[0].event_over);
    EXPECT_EQ(stats.events()[0].event_in_tot, 5.0);
    EXPECT_EQ(stats.events()[1].event_peak_ma_cc, 30.0); // not (90 + 30) / 2
    EXPECT_FALSE(stats.events()[1].event_over);
    EXPECT_EQ(stats.events()[1].event_in_tot, 3.0);
    EXPECT_EQ(stats.F_in_tot(), 8.0);
    EXPECT_EQ(stats.Abs_peak_ma_cc(), 90.0);
}

TEST(RealPeaks, OnlyEventsWithinTheDesignVolume)
{
    const std::vector<EventStatistics> events { { 12.0, 100.0, false, 50.0 }, { 30.0, 400.0, true, 120.0 },
        { 18.0, 90.0, false, 100.0 } };
    // The limit is inclusive, and the overflow flag does not exclude an event: the second one,
    // with inflow 120, still counts.
    const EndValues all = RealPeaks(events, 120.0);
    EXPECT_EQ(all.real_peak_ma_cc, 30.0);
    EXPECT_EQ(all.real_peak_ma_flux, 400.0);
    // The two peaks are sought separately and may come from different events: 18 from the third,
    // 100 from the first.
    const EndValues within = RealPeaks(events, 100.0); // the second event is too large
    EXPECT_EQ(within.real_peak_ma_cc, 18.0);
    EXPECT_EQ(within.real_peak_ma_flux, 100.0);
    // Even the smallest event, 50, exceeds the limit, so both peaks stay 0.
    const EndValues none = RealPeaks(events, 49.0);
    EXPECT_EQ(none.real_peak_ma_cc, 0.0);
    EXPECT_EQ(none.real_peak_ma_flux, 0.0);
}

} // namespace
