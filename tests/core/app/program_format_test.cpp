// The program's number, date and time texts, whatever the regional settings of the user.

#include "core/app/program_format.h"
#include "core/exceptions.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

namespace nimbel::app {
namespace {

// Puts a regional setting in place for one test, in the environment and as Qt's default.
class RegionalSetting {
public:
    // The initialisers read both variables before the body overwrites them, which the destructor
    // depends on. Qt gets the name without its encoding: "fr_FR.UTF-8" becomes "fr_FR".
    explicit RegionalSetting(const char* name)
        : lang_(qgetenv("LANG"))
        , lcAll_(qgetenv("LC_ALL"))
    {
        qputenv("LANG", name);
        qputenv("LC_ALL", name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0)));
    }
    // Qt's default is not among the saved values: it goes to the C locale here, whatever it was
    // before.
    ~RegionalSetting()
    {
        qputenv("LANG", lang_);
        qputenv("LC_ALL", lcAll_);
        QLocale::setDefault(QLocale::c());
    }

private:
    QByteArray lang_;
    QByteArray lcAll_;
};

TEST(ProgramFormat, ProgramTextsDoNotFollowTheRegionalSetting)
{
    for (const char* region : { "fr_FR.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", "en_GB.UTF-8" }) {
        SCOPED_TRACE(region);
        // Declared inside the loop so that one region is undone before the next is set, and ahead
        // of the format so that Program() runs under that region.
        const RegionalSetting setting(region);
        const ProgramFormat format = ProgramFormat::Program();
        EXPECT_EQ(format.FloatToStr(1.5), QStringLiteral("1,5"));
        EXPECT_EQ(format.FormatFixed(80, 6), QStringLiteral("80,000000"));
        EXPECT_EQ(format.FormatThousands(1234567.891, 2), QStringLiteral("1 234 567,89"));
        EXPECT_EQ(format.StrToFloat(QStringLiteral("1,5")), 1.5);
        EXPECT_EQ(format.DateToStr(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
        EXPECT_EQ(format.TimeToStr(QTime(7, 8, 9)), QStringLiteral("07:08:09"));
        EXPECT_EQ(format.StrToDate(QStringLiteral("05/03/2024")), QDate(2024, 3, 5));
    }
}

TEST(ProgramFormat, FloatToStrGivesTheShortestTextOfFifteenDigits)
{
    const ProgramFormat format;
    // At most fifteen significant digits are kept and trailing zeros dropped: 0.1 + 0.2 is held as
    // 0.30000000000000004 and gives 0,3. In these cases the exponent form appears from 1E15 up and
    // at 0.000001, while 0.00001 is still written out. The form is chosen after rounding:
    // 999999999999999.9 becomes 1E15.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        { 1.5, "1,5" },
        { 0.0, "0" },
        { -2.25, "-2,25" },
        { 100.0, "100" },
        { 0.1 + 0.2, "0,3" },
        { 1.0 / 3.0, "0,333333333333333" },
        { 2.675, "2,675" },
        { 123456789012345.0, "123456789012345" },
        { 1e15, "1E15" },
        { 1e20, "1E20" },
        { 0.00001, "0,00001" },
        { 0.000001, "1E-6" },
        { -1.5e-7, "-1,5E-7" },
        { 999999999999999.9, "1E15" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(format.FloatToStr(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(ProgramFormat, FixedRoundsTheExactValueHalvesAwayFromZero)
{
    const ProgramFormat format;
    // Halves do not go to the even digit: -2.5 gives -3, where that rule would give -2. Rounding
    // may carry into the whole part, as when 9.999 becomes 10,00.
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        { 1140.125, 2, "1140,13" }, // an exact half
        { -1140.125, 2, "-1140,13" },
        { 2.675, 2, "2,67" }, // held as 2.67499999...
        { 0.5, 0, "1" },
        { -2.5, 0, "-3" },
        { 9.999, 2, "10,00" },
        { 999.9996, 3, "1000,000" },
        { -0.001, 2, "0,00" }, // no sign on zero
        { 80.0, 6, "80,000000" },
        { 1e20, 1, "100000000000000000000,0" },
        { 1.0 / 3.0, 6, "0,333333" },
        { 5e-324, 3, "0,000" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(format.FormatFixed(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(format.FormatThousands(-1000, 0), QStringLiteral("-1 000"));
    // Rounding comes before grouping: 999.5 first becomes 1000 and only then needs a separator.
    EXPECT_EQ(format.FormatThousands(999.5, 0), QStringLiteral("1 000"));
    EXPECT_EQ(format.FormatThousands(12.5, 1), QStringLiteral("12,5"));
}

TEST(ProgramFormat, StrToFloatAcceptsOnlyTheProgramsNumbers)
{
    const ProgramFormat format;
    // Blanks at the ends, an exponent letter in either case, a plus sign and a missing digit group
    // on one side of the comma are all accepted.
    EXPECT_EQ(format.StrToFloat(QStringLiteral(" -2,25 ")), -2.25);
    EXPECT_EQ(format.StrToFloat(QStringLiteral("1E3")), 1000.0);
    EXPECT_EQ(format.StrToFloat(QStringLiteral("2,5e-1")), 0.25);
    EXPECT_EQ(format.StrToFloat(QStringLiteral(",5")), 0.5);
    EXPECT_EQ(format.StrToFloat(QStringLiteral("5,")), 5.0);
    EXPECT_EQ(format.StrToFloat(QStringLiteral("+3")), 3.0);
    EXPECT_EQ(format.StrToFloat(QStringLiteral("0,1")), 0.1);

    for (const char* bad :
        { "1.5", "abc", "", " ", "1,5x", "1 000", "E5", "1e", "-", ",", "1,5,0", "NAN", "1e999" }) {
        // None of the texts stands for 42, so finding it after the call shows that a refusal
        // leaves the caller's variable alone.
        double value = 42;
        EXPECT_FALSE(format.TryStrToFloat(QString::fromLatin1(bad), value)) << bad;
        EXPECT_EQ(value, 42) << bad;
        EXPECT_EQ(format.StrToFloatDef(QString::fromLatin1(bad), -1), -1) << bad;
    }
    // Caught by hand rather than with EXPECT_THROW because the message is examined too: it must
    // quote the refused text.
    try {
        format.StrToFloat(QStringLiteral("1.5"));
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("'1.5'"))) << error.what();
    }
}

TEST(ProgramFormat, WrittenNumbersReadBack)
{
    const ProgramFormat format;
    // These values have at most fifteen significant digits, so their text loses nothing. The sum
    // 0.1 + 0.2 would come back as 0.3, which is a different double.
    for (const double value : { 0.1, -123.456, 1e-9, 6.02e23, 2.675, 1140.13 })
        EXPECT_EQ(format.StrToFloat(format.FloatToStr(value)), value) << value;
}

TEST(ProgramFormat, WholeNumbers)
{
    EXPECT_EQ(ProgramFormat::StrToInt(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(ProgramFormat::StrToInt(QStringLiteral("-7")), -7);
    // The lowest int is accepted, while 2147483648 in the list below is one more than the highest
    // and is refused.
    EXPECT_EQ(ProgramFormat::StrToInt(QStringLiteral("-2147483648")), std::numeric_limits<int>::min());
    // Hexadecimal and exponent forms are refused along with fractions and overflow. None of the
    // texts stands for -99, so getting it back can only mean a refusal.
    for (const char* bad :
        { "4,2", "", "12a", "2147483648", "99999999999", "$FF", "0x10", "0X1f", "1e3", "+-1" })
        EXPECT_EQ(ProgramFormat::StrToIntDef(QString::fromLatin1(bad), -99), -99) << bad;
    EXPECT_THROW(ProgramFormat::StrToInt(QStringLiteral("x")), EConvertError);
}

TEST(ProgramFormat, DatesAndTimes)
{
    const ProgramFormat format;
    EXPECT_EQ(format.StrToDate(QStringLiteral("5/3/2024")), QDate(2024, 3, 5));
    EXPECT_EQ(format.StrToDate(QStringLiteral("29/02/2024")), QDate(2024, 2, 29));
    EXPECT_EQ(format.StrToDate(QStringLiteral("01/01/24")), QDate(2024, 1, 1));
    // 31/02/2024 has the right form but names no real day; the others have a wrong separator, too
    // few or too many parts, letters, or nothing at all.
    for (const char* bad : { "31/02/2024", "05-03-2024", "05/03", "05/03/2024/1", "aa/03/2024", "" }) {
        QDate date;
        EXPECT_FALSE(format.TryStrToDate(QString::fromLatin1(bad), date)) << bad;
    }
    EXPECT_THROW(format.StrToDate(QStringLiteral("31/02/2024")), EConvertError);

    EXPECT_EQ(format.StrToTime(QStringLiteral("07:08:09")), QTime(7, 8, 9));
    // Seconds may be left out and count as zero, but hour 24 is out of range.
    EXPECT_EQ(format.StrToTime(QStringLiteral("7:8")), QTime(7, 8));
    EXPECT_THROW(format.StrToTime(QStringLiteral("24:00:00")), EConvertError);
    EXPECT_THROW(format.StrToTime(QStringLiteral("07.08.09")), EConvertError);
    EXPECT_EQ(format.DateTimeToStr(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58))),
        QStringLiteral("31/12/2024 23:59:58"));
}

TEST(ProgramFormat, UserFormatsComeFromTheRegionalSetting)
{
    // The locale is passed in, so the result does not hang on the machine's settings. The point
    // separates both thousands and date parts here, and the method called settles which is meant.
    const ProgramFormat german = ProgramFormat::FromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(german.ThousandSeparator, QLatin1Char('.'));
    EXPECT_EQ(german.DateSeparator, QLatin1Char('.'));
    EXPECT_EQ(german.TimeSeparator, QLatin1Char(':'));
    EXPECT_EQ(german.StrToDate(QStringLiteral("05.03.2024")), QDate(2024, 3, 5));
    EXPECT_EQ(german.FormatThousands(1234.5, 1), QStringLiteral("1.234,5"));

    const ProgramFormat american
        = ProgramFormat::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(american.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(american.DateSeparator, QLatin1Char('/'));
    EXPECT_EQ(american.FloatToStr(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(american.StrToFloat(QStringLiteral("1.5")), 1.5);
    double unused = 0;
    // The decimal separators are not interchangeable: the comma that the program's own format
    // requires is refused here.
    EXPECT_FALSE(american.TryStrToFloat(QStringLiteral("1,5"), unused));
    EXPECT_EQ(american.StrToDate(QStringLiteral("3/5/2024")), QDate(2024, 3, 5)); // month first

    // The C locale's short date "d MMM yyyy" has a blank between its parts: a typed date takes "/"
    // in the pattern's order of day, month, year.
    const ProgramFormat c = ProgramFormat::FromLocale(QLocale::c());
    // Guards the premise of the next checks: without a blank in this pattern they would no longer
    // exercise the replacement by "/".
    ASSERT_TRUE(QLocale::c().dateFormat(QLocale::ShortFormat).contains(QLatin1Char(' ')));
    EXPECT_EQ(c.DateSeparator, QLatin1Char('/'));
    EXPECT_EQ(c.StrToDate(QStringLiteral("02/03/2021")), QDate(2021, 3, 2));
    EXPECT_EQ(c.TimeSeparator, QLatin1Char(':'));
}

} // namespace
} // namespace nimbel::app
