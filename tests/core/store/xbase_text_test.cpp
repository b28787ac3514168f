/*
 * Pins how numbers and dates turn into fixed-width text and eight-byte keys, and how they are read
 * back. Tables of inputs and expected results drive much of the checking: a loop calls the
 * function under test on a row and streams the input into the failure message. Dates and keys are
 * also converted back, so an encoder and its decoder have to agree with each other as well as with
 * the table. The tests share only constant tables and the Hex helper, so they can run in any
 * order.
 */
#include "core/store/xbase_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace nimbel::store {
namespace {

std::string Hex(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        // Where plain char is signed, a byte such as 0xC0 would be negative, and shifting it would
        // index before the start of digits.
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty())
            out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Width counts the whole result, including sign and decimal point. A number that does not fit is
// expected as width asterisks, never as cut-off digits.
struct StrCase {
    double value;
    int width;
    int decimals;
    const char* expected;
};

// The xBase engine's own results, plus a few that pin the 16-digit reduction and the carry.
const StrCase kStrCases[] = {
    { 1.005, 6, 2, "  1.01" },
    { 2.675, 5, 2, " 2.68" },
    { 0.0000005, 20, 6, "            0.000001" },
    { -0.0000005, 20, 6, "           -0.000001" },
    { 2.5, 3, 0, "  3" },
    { -2.5, 3, 0, " -3" },
    { 123456789.1234565, 20, 6, "    123456789.123457" },
    { -0.4, 3, 0, "  0" },
    { -0.0000004, 20, 6, "            0.000000" },
    { 12345, 3, 0, "***" },
    { -123, 3, 0, "***" },
    { -12, 3, 0, "-12" },
    { 10000000000000.0, 20, 6, "********************" },
    { 1000000000000.0, 20, 6, "1000000000000.000000" },
    { 5.678, 3, 0, "  6" },
    { -0.0, 3, 0, "  0" },
    { 0.0, 5, 2, " 0.00" },
    { 9.99, 4, 1, "10.0" }, // carry into a new digit that still fits
    { 99.96, 4, 1, "****" }, // carry into a new digit that does not
    { 0.125, 5, 2, " 0.13" }, // an exact binary half
    { -2.675, 6, 2, " -2.68" },
    { 0.5, 1, 0, "1" },
    { -0.5, 2, 0, "-1" },
    { 1.5, 3, 2, "***" }, // "1.50" needs 4
    { 0.049, 3, 1, "0.0" },
    { 1234567890123456789.0, 20, 0, " 1234567890123457000" },
    // exact binary ties at the 17th digit: the 16-digit reduction takes the even neighbour
    { 1.0000152587890625, 20, 15, "   1.000015258789062" },
    { 1.0000457763671875, 20, 15, "   1.000045776367188" },
    { 0.00000001, 12, 10, "0.0000000100" },
    { 1.5e38, 40, 0, " 150000000000000000000000000000000000000" },
    { 1e300, 20, 6, "********************" },
    { 1e-300, 8, 6, "0.000000" },
    { std::numeric_limits<double>::quiet_NaN(), 4, 0, "****" },
    { std::numeric_limits<double>::infinity(), 4, 0, "****" },
};

// The row for 1.005 shows why digits are reduced before rounding. The nearest double lies just
// below 1.005, so rounding it directly to two decimals would give 1.00. Reduced to 16 significant
// digits it is exactly 1.005, and the half then rounds away from zero to 1.01.
TEST(XbaseTextStr, MatchesTable)
{
    for (const StrCase& c : kStrCases) {
        EXPECT_EQ(Str(c.value, c.width, c.decimals), c.expected)
            << "STR(" << c.value << "," << c.width << "," << c.decimals << ")";
    }
}

// Zeros go between the sign and the digits, and the sign uses up one column: -5 in width 4 is
// "-005". A value that rounds to zero loses its sign, so -0.4 in width 3 is "000".
const StrCase kStrZeroCases[] = {
    { 5, 3, 0, "005" },
    { -5, 3, 0, "-05" },
    { -5, 4, 0, "-005" },
    { -1, 20, 0, "-0000000000000000001" },
    { 1.5, 20, 6, "0000000000001.500000" },
    { -1.5, 20, 6, "-000000000001.500000" },
    { 12.5, 20, 0, "00000000000000000013" },
    { -0.4, 3, 0, "000" },
    { 100, 2, 0, "**" },
    { 1234, 3, 0, "***" },
    { -12, 3, 0, "-12" },
    { -0.0000005, 10, 6, "-00.000001" },
    { 0, 1, 0, "0" },
};

TEST(XbaseTextStrZero, MatchesTable)
{
    for (const StrCase& c : kStrZeroCases) {
        EXPECT_EQ(StrZero(c.value, c.width, c.decimals), c.expected)
            << "STRZERO(" << c.value << "," << c.width << "," << c.decimals << ")";
    }
}

TEST(XbaseTextStr, DefaultsToNoDecimals)
{
    EXPECT_EQ(Str(5.678, 3), "  6");
    EXPECT_EQ(StrZero(5.678, 3), "006");
}

// Overflow shows in the text itself, so callers can test a result without the number. Neither
// empty text nor asterisks after a space count.
TEST(XbaseTextStr, OverflowIsRecognised)
{
    EXPECT_TRUE(IsOverflow(Str(12345, 3)));
    EXPECT_TRUE(IsOverflow("*"));
    EXPECT_FALSE(IsOverflow(""));
    EXPECT_FALSE(IsOverflow(" **"));
    EXPECT_FALSE(IsOverflow("-12"));
}

TEST(XbaseTextNumericField, ParsesFieldText)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        { "      1234.500000", true, 1234.5 },
        { "                    ", true, 0.0 }, // a freshly appended record
        { "", true, 0.0 },
        { " -1.0", true, -1.0 },
        { "  0.300000", true, 0.3 },
        { ".5", true, 0.5 },
        { "  7  ", true, 7.0 },
        // correctly rounded, like strtod
        { "123456789012.123456", true, 123456789012.123456 },
        { "9007199254740993", true, 9007199254740993.0 },
        { "*****", false, 0.0 },
        { "1 2", false, 0.0 },
        { "1-2", false, 0.0 },
        { "-", false, 0.0 },
        { "abc", false, 0.0 },
        { "inf", false, 0.0 },
        { "nan", false, 0.0 },
        { "1e5", false, 0.0 },
        { "+1", false, 0.0 },
    };
    for (const Case& c : cases) {
        // Starting from a value that no row expects proves that a blank field really stores 0.0
        // instead of leaving the variable untouched.
        double value = -99.0;
        EXPECT_EQ(ParseNumericField(c.text, value), c.ok) << '"' << c.text << '"';
        // On failure only the return value is checked, so these tests promise nothing about the
        // output argument then.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        }
    }
}

// Day 0 stands for the empty date and maps to eight spaces in both directions. The rows 2460370
// and 2460371 step over a leap day, from 29 February to 1 March.
TEST(XbaseTextDate, DtosAndJulianDays)
{
    struct Case {
        long long day;
        const char* text;
    };
    const Case cases[] = {
        { 2451544, "19991231" },
        { 2460370, "20240229" },
        { 2460371, "20240301" },
        { 1721426, "00010101" },
        { 0, "        " },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DtosFromJulian(c.day), c.text) << c.day;
        long long day = -1;
        ASSERT_TRUE(JulianFromDateField(c.text, day)) << c.text;
        EXPECT_EQ(day, c.day) << c.text;
    }
}

// The texts cover days missing from the calendar, month 13, day 0, year 0, lengths of seven and
// nine, and a letter or space among eight characters.
TEST(XbaseTextDate, RejectsTextThatIsNoDate)
{
    for (const char* text : { "20240230", "20230229", "20241301", "20240100", "00000101", "2024022",
             "2024o229", " 2024022", "202402299" }) {
        long long day = -1;
        EXPECT_FALSE(JulianFromDateField(text, day)) << '"' << text << '"';
    }
}

// 5373485 is the first day past 99991231. The blank result is the same as for day 0, so such a day
// cannot be recovered from its text.
TEST(XbaseTextDate, DayWithoutEightDigitFormIsBlank)
{
    EXPECT_EQ(DtosFromJulian(1), "        "); // 4713 BC
    EXPECT_EQ(DtosFromJulian(5373485), "        "); // year 10000
}

// The rows fit a big-endian IEEE 754 double with the sign bit flipped for non-negative values and
// all bits inverted for negative ones. So 2.5, stored as 40 04, becomes C0 04, and -1.0, stored as
// BF F0, becomes 40 0F. Both zeros must share one key, or equal numbers would compare as
// different.
TEST(XbaseTextNumericKey, MatchesEncodedBytes)
{
    struct Case {
        double value;
        const char* bytes;
    };
    const Case cases[] = {
        { 0.0, "80 00 00 00 00 00 00 00" }, { -0.0, "80 00 00 00 00 00 00 00" },
        { 2.5, "C0 04 00 00 00 00 00 00" }, { -1.0, "40 0F FF FF FF FF FF FF" },
        { 2451544.0, "C1 42 B4 2C 00 00 00 00" }, // 1999-12-31
        { 2460370.0, "C1 42 C5 69 00 00 00 00" }, // 2024-02-29
    };
    for (const Case& c : cases) {
        const std::string key = NumericKey(c.value);
        EXPECT_EQ(Hex(key), c.bytes) << c.value;
        // This also holds for the -0.0 row whichever zero comes back, because 0.0 == -0.0.
        EXPECT_EQ(NumericKeyValue(key), c.value) << c.value;
    }
}

TEST(XbaseTextNumericKey, ByteOrderIsNumericOrder)
{
    // Keep this list strictly ascending and free of duplicates, since each key must be less than
    // the next. The values 4.9e-324 and its negative are the doubles closest to zero, which tests
    // the order right at the sign change.
    std::vector<double> values = { -1e300, -100000000000.0, -3.5, -1.0, -1e-6, -4.9e-324, 0.0, 4.9e-324, 1e-6,
        0.1, 1.0, 2.5, 5.0, 1234567.123456, 1e11, 1e300 };
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string key = NumericKey(values[i]);
        ASSERT_EQ(key.size(), 8u);
        EXPECT_EQ(NumericKeyValue(key), values[i]);
        if (i > 0) {
            // std::string compares bytes as unsigned char
            EXPECT_LT(NumericKey(values[i - 1]), key) << values[i - 1] << " < " << values[i];
        }
    }
}

} // namespace
} // namespace nimbel::store
