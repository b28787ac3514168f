// A value kept in memory equals the value a numeric field gives back once written.
#include "core/engine/field_rounding.h"
#include "core/exceptions.h"
#include "core/store/xbase_text.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace nimbel;
using namespace nimbel::engine;

namespace {

// Writes a number to field text with Str and reads it back, which gives the value AsStored must
// reproduce without going through text. The tests compare the two over a random sweep and over
// chosen halves, then check which values are refused.
double ThroughField(double value, int width, int decimals)
{
    double stored = 0;
    EXPECT_TRUE(store::ParseNumericField(store::Str(value, width, decimals), stored));
    return stored;
}

TEST(AsStored, EqualsTheFieldTextReadBack)
{
    // The fixed seed repeats the same values in each run, so a failure can be reproduced.
    std::mt19937_64 random(20240229);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-9, 9);
    // Magnitudes stay below 1e9, so the text fits 20 characters with six decimals, while the
    // smallest round to 0.
    for (int i = 0; i < 200000; ++i) {
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        ASSERT_EQ(AsStored(value, 20, 6, "X"), ThroughField(value, 20, 6)) << std::hexfloat << value;
    }
}

TEST(AsStored, HalvesAndValuesBesideThem)
{
    // Exact halves at the sixth decimal, the binary neighbours of decimal halves, and values
    // whose 16-digit form is a half although the binary value is not.
    const double cases[]
        = { 0.0000005, -0.0000005, 2.5e-6, 1.0000005, 123.4567895, -123.4567895, 0.12345649999999999,
              0.1234565, 999999.9999995, 1e-7, -1e-7, 0.0, -0.0, 1e9 + 0.5e-6, 123456789012.3456785 };
    for (const double base : cases) {
        for (const double value : { base, std::nextafter(base, 1e300), std::nextafter(base, -1e300) }) {
            EXPECT_EQ(AsStored(value, 20, 6, "X"), ThroughField(value, 20, 6)) << std::hexfloat << value;
            // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign needs its own check: -1e-7 must
            // become a plain 0.
            EXPECT_FALSE(std::signbit(AsStored(value, 20, 6, "X")) && AsStored(value, 20, 6, "X") == 0);
        }
    }
    EXPECT_EQ(AsStored(443.7, 8, 0, "SUR"), 444.0);
    // Halves go away from zero; rounding to even would give -2.
    EXPECT_EQ(AsStored(-2.5, 8, 0, "SUR"), -3.0);
}

TEST(AsStored, RefusesWhatNoFieldCanHold)
{
    EXPECT_THROW(AsStored(std::numeric_limits<double>::infinity(), 20, 6, "CONC"), EInvalidOperation);
    EXPECT_THROW(AsStored(std::nan(""), 20, 6, "CONC"), EInvalidOperation);
    EXPECT_THROW(AsStored(1e14, 20, 6, "CONC"), EInvalidOperation); // 21 characters
    // Fills the field exactly: sign, 12 digits, point and 6 decimals make 20 characters.
    EXPECT_NO_THROW(AsStored(-999999999999.0, 20, 6, "CONC"));
    try {
        AsStored(6e19, 20, 6, "VDREMTOTF1");
        // Reached only if nothing was thrown; the handler then checks that the message names the
        // field.
        FAIL();
    } catch (const EInvalidOperation& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("VDREMTOTF1")));
    }
}

} // namespace
