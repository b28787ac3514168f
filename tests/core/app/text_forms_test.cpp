// Padded fields and colour codes.

#include "core/app/text_forms.h"
#include "core/exceptions.h"

#include <gtest/gtest.h>
#include <limits>

namespace nimbel::app {
namespace {

// Pins the text helpers for fixed-width fields, colour codes and message endings. The two padders
// differ on a value too wide for its field: PadLeft drops the leading characters, while ZeroPad
// fills the width with asterisks rather than show a wrong number. HtmlColor throws on malformed
// text, whereas EndSentence returns empty text unchanged.
TEST(PadLeft, RightAlignsAndKeepsTheLastCharacters)
{
    EXPECT_EQ(PadLeft(QStringLiteral("12,34"), 8), QStringLiteral("   12,34"));
    EXPECT_EQ(PadLeft(QStringLiteral("7"), 3, QLatin1Char('0')), QStringLiteral("007"));
    EXPECT_EQ(PadLeft(QStringLiteral("abc"), 3), QStringLiteral("abc"));
    EXPECT_EQ(PadLeft(QStringLiteral("abcdef"), 3), QStringLiteral("def"));
    EXPECT_EQ(PadLeft(QStringLiteral("abc"), 0), QString());
}

TEST(ZeroPad, LeadingZerosOrAsterisks)
{
    // The minus sign uses one place of the width: -7 just fits in 2, but -70 needs 3. The smallest
    // long long has 19 digits, so width 21 leaves room for one zero; its magnitude overflows a
    // long long.
    const struct {
        long long value;
        int width;
        const char* text;
    } cases[] = {
        { 7, 3, "007" },
        { 123, 3, "123" },
        { 1234, 3, "***" },
        { -7, 4, "-007" },
        { -7, 2, "-7" },
        { -70, 2, "**" },
        { 0, 1, "0" },
        { 5, 0, "" },
        { std::numeric_limits<long long>::min(), 21, "-09223372036854775808" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZeroPad(c.value, c.width), QString::fromLatin1(c.text)) << c.value << " in " << c.width;
}

TEST(HtmlColor, SixHexDigitsRedGreenBlue)
{
    EXPECT_EQ(HtmlColor(QStringLiteral("e74c3c")), 0xE74C3Cu);
    EXPECT_EQ(HtmlColor(QStringLiteral("2C3E50")), 0x2C3E50u);
    EXPECT_EQ(HtmlColor(QStringLiteral("#2ecc71")), 0x2ECC71u);
    // The last three have the right length, so counting characters is not enough: a sign or space
    // is no hex digit.
    for (const char* bad : { "", "e74c3", "e74c3c0", "g74c3c", "-74c3c", "+74c3c", " 74c3c" })
        EXPECT_THROW(HtmlColor(QString::fromLatin1(bad)), EConvertError) << bad;
}

} // namespace
// The file name in a message ends "(.xlsx)." and the error dialog adds " !": one mark is enough.
TEST(EndSentence, OneFinalMarkNeverTwo)
{
    const std::pair<const char*, const char*> cases[] = {
        { "The file x is not an Excel workbook (.xlsx).", "The file x is not an Excel workbook (.xlsx)." },
        { "Table closed", "Table closed !" },
        { "Sure?", "Sure?" },
        { "Stop! ", "Stop!" },
        { "a (b)", "a (b) !" },
        { "", "" },
    };
    for (const auto& [text, ended] : cases)
        EXPECT_EQ(EndSentence(QString::fromUtf8(text), QStringLiteral(" !")), QString::fromUtf8(ended))
            << text;
}

} // namespace nimbel::app
