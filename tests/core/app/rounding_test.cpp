// RoundTo and InterpolateLinear.

#include "core/app/rounding.h"

#include <array>
#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace nimbel::app {
namespace {

// Checks RoundTo against a table of chosen cases and then, on 200000 pseudo-random values, against
// a plain restatement of its rule, and checks InterpolateLinear on a few lines. Rounding results
// are compared exactly, so RoundTo has to give the very same double as the reference, not a near
// one.
TEST(RoundTo, HalvesGoAwayFromZeroAsTheDecimalTextShows)
{
    const struct {
        double x;
        int decimals;
        double expected;
    } cases[] = {
        { 2.675, 2, 2.68 }, // held as 2.67499999999999982
        { -2.675, 2, -2.68 },
        { 1.005, 2, 1.01 }, // x 100 = 100.49999999999999
        { 0.285, 2, 0.29 },
        { 1.0049, 2, 1.0 },
        { 0.125, 2, 0.13 },
        { 2.5, 0, 3.0 },
        { -2.5, 0, -3.0 },
        { 0.5, 0, 1.0 },
        { 0.49999999999999994, 0, 1.0 }, // its 15-digit text is 0.5
        { -0.4, 0, 0.0 },
        { 123.456, 3, 123.456 },
        { 123.4565, 3, 123.457 },
        { 1234.5678, -2, 1200.0 },
        { 1250.0, -2, 1300.0 },
        { 0.0, 2, 0.0 },
        { 1e300, 2, 1e300 },
        // Beyond 15 digits the text itself rounds: 1234567890123456.7 reads back 1234567890123460.
        { 123456789012345.67, 1, 123456789012346.0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundTo(c.x, c.decimals), c.expected) << c.x << " to " << c.decimals;
}

// The plain definition: Trunc(v +- 0.5) / 10^N with v the 15-digit text of x x 10^N read back.
double RoundToByDefinition(double x, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // Fifteen digits drop the binary error: 1.005 x 100 = 100.49999999999999 becomes 100.5, then
    // 101 after adding 0.5 and cutting, so 1.01. to_chars writes no terminating zero, hence the
    // kept end.
    std::array<char, 48> text {};
    const auto end
        = std::to_chars(text.data(), text.data() + text.size(), x * scale, std::chars_format::general, 15)
              .ptr;
    double v = 0;
    std::from_chars(text.data(), end, v);
    return (x >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5)) / scale;
}

TEST(RoundTo, AgreesWithItsDefinitionNearHalvesAndFarFromThem)
{
    // A fixed seed repeats the same draws, so a failure can be reproduced.
    std::mt19937_64 random(20240614);
    std::uniform_int_distribution<int> decimalsOf(0, 6);
    std::uniform_int_distribution<long long> whole(-2000000, 2000000);
    std::uniform_real_distribution<double> anywhere(-1e6, 1e6);
    std::uniform_int_distribution<int> nudge(-4, 4);
    for (int i = 0; i < 200000; ++i) {
        const int decimals = decimalsOf(random);
        const double scale = std::pow(10.0, decimals);
        double x = (static_cast<double>(whole(random)) + 0.5) / scale; // a decimal half
        // Moves x up to four representable doubles off the half; steps counts towards zero from
        // either side, and 0 keeps the nearest double.
        for (int steps = nudge(random); steps != 0; steps += steps > 0 ? -1 : 1)
            x = std::nextafter(x, steps > 0 ? INFINITY : -INFINITY);
        // Odd rounds drop that value for one drawn from the whole range.
        if (i % 2 == 1)
            x = anywhere(random);
        ASSERT_EQ(RoundTo(x, decimals), RoundToByDefinition(x, decimals)) << x << " to " << decimals;
    }
}

TEST(InterpolateLinear, LineThroughTwoPoints)
{
    EXPECT_EQ(InterpolateLinear(5, 0, 0, 10, 100), 50.0);
    EXPECT_EQ(InterpolateLinear(15, 0, 0, 10, 100), 150.0); // beyond the points
    // 0.6 + (90 - 125) x (0.45 - 0.6) / (60 - 125) = 0.6 - 5.25 / 65.
    EXPECT_NEAR(InterpolateLinear(90, 125, 0.6, 60, 0.45), 0.519230769230769, 1e-15); // falling line
    EXPECT_EQ(InterpolateLinear(42, 3, 7, 3, 99), 7.0); // x1 = x2: y1
}

} // namespace
} // namespace nimbel::app
