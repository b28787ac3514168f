/*
 * Converts numbers, dates and times to text and back with the separators and patterns of a
 * ProgramFormat instead of those of the process locale. Fixed-decimal output rounds the exact
 * decimal digits of the double, while FloatToStr keeps 15 significant digits in their shortest
 * layout. For reading, the Try functions do the work: they return false on bad text and then leave
 * the output argument untouched. The throwing and fallback forms only wrap them.
 */
#include "core/app/program_format.h"

#include "core/exceptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace nimbel::app {

namespace {

// First separator character of a Qt date or time pattern ("dd.MM.yy" -> '.'), or `fallback`.
QChar FirstSeparator(const QString& pattern, QChar fallback)
{
    // "HH:mm" gives ':' and "d. M. yyyy" gives '.'. Quote marks are skipped because they enclose
    // literal text in a pattern; a pattern of letters alone gives the fallback.
    for (const QChar c : pattern) {
        if (!c.isLetter() && c != QLatin1Char('\''))
            return c;
    }
    return fallback;
}

// Non-finite values get words of their own, which never read back as numbers.
QString NonFiniteText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Every decimal digit of a finite `magnitude`: with as many decimals as the lowest bit of the
// mantissa needs, the fixed conversion is exact and rounds nothing.
std::string ExactDecimal(double magnitude)
{
    int exponent = 0;
    std::frexp(magnitude, &exponent);
    // The lowest mantissa bit weighs 2^(exponent - 53), which takes 53 - exponent decimals to
    // write out. For 2.5 the exponent is 2, so 51 decimals are asked for; from 2^53 upwards none
    // are needed and the text has no point.
    const int decimals = std::max(0, std::numeric_limits<double>::digits - exponent);
    // The 400 covers the integer part, at most 309 digits for a double, and the point.
    std::string text(400 + static_cast<std::size_t>(decimals), '\0');
    const auto result = std::to_chars(
        text.data(), text.data() + text.size(), magnitude, std::chars_format::fixed, decimals);
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    return text;
}

// Integer and fraction digits of |value| rounded to `decimals`, halves away from zero.
void RoundedDigits(double magnitude, int decimals, std::string& integerPart, std::string& fraction)
{
    const std::string exact = ExactDecimal(magnitude);
    const std::size_t point = exact.find('.');
    integerPart = exact.substr(0, point);
    fraction = point == std::string::npos ? std::string() : exact.substr(point + 1);
    const auto wanted = static_cast<std::size_t>(decimals);
    // Looking at one digit is enough because the digits are exact. 0.125 to two decimals sees '5'
    // and becomes 0.13; 2.675 is stored as 2.67499..., sees '4' and becomes 2.67.
    bool roundUp = fraction.size() > wanted && fraction[wanted] >= '5';
    fraction.resize(wanted, '0');
    // The carry runs from the last kept decimal to the left and stops at the first digit that is
    // not 9. For 9.996 to two decimals, "99" turns into "00", the 9 before the point into 0, and a
    // 1 is put in front: 10.00.
    for (auto digit = fraction.rbegin(); roundUp && digit != fraction.rend(); ++digit) {
        // The old digit decides whether the carry goes on, so it is read before it is replaced.
        roundUp = *digit == '9';
        *digit = roundUp ? '0' : static_cast<char>(*digit + 1);
    }
    for (auto digit = integerPart.rbegin(); roundUp && digit != integerPart.rend(); ++digit) {
        roundUp = *digit == '9';
        *digit = roundUp ? '0' : static_cast<char>(*digit + 1);
    }
    if (roundUp)
        integerPart.insert(integerPart.begin(), '1');
}

QString Grouped(const std::string& integerPart, QChar separator)
{
    QString text;
    const auto size = integerPart.size();
    for (std::size_t i = 0; i < size; ++i) {
        // A separator goes where the digits still to come are a multiple of three: "1234567" gets
        // one before the 2 and one before the 5.
        if (i > 0 && (size - i) % 3 == 0)
            text += separator;
        text += QLatin1Char(integerPart[i]);
    }
    return text;
}

QString FixedText(double value, int decimals, QChar decimalSeparator, QChar thousands, bool group)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    // A negative number of decimals counts as 0.
    decimals = std::max(decimals, 0);
    std::string integerPart;
    std::string fraction;
    RoundedDigits(std::fabs(value), decimals, integerPart, fraction);
    // A result that rounds to zero carries no sign.
    const bool zero = (integerPart + fraction).find_first_not_of('0') == std::string::npos;
    // The sign is decided after rounding: -0.004 to two decimals gives "0.00", -0.006 gives
    // "-0.01".
    QString text = value < 0 && !zero ? QStringLiteral("-") : QString();
    text += group ? Grouped(integerPart, thousands) : QString::fromLatin1(integerPart);
    if (decimals > 0)
        text += decimalSeparator + QString::fromLatin1(fraction);
    return text;
}

[[noreturn]] void ThrowBadNumber(const QString& text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

[[noreturn]] void ThrowBadInteger(const QString& text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

// Splits `text` at `separator` into whole numbers; false when a part is not one.
bool NumberParts(const QString& text, QChar separator, std::vector<int>& parts)
{
    parts.clear();
    for (const QString& part : text.trimmed().split(separator)) {
        const QString digits = part.trimmed();
        // Four digits at most keep the value within 9999, so the sum below cannot overflow. An
        // empty part, as in "1//2021", is refused.
        if (digits.isEmpty() || digits.size() > 4)
            return false;
        int value = 0;
        for (const QChar c : digits) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            value = value * 10 + (c.unicode() - '0');
        }
        parts.push_back(value);
    }
    return true;
}

// Year of one or two digits moved into the window of 50 years before now and 49 after.
int FullYear(int year, int digits)
{
    // The digits typed decide, not the value: "21" is moved into the window, while "0021" stays
    // the year 21.
    if (digits > 2)
        return year;
    // If the current year is 2025, the base is 1975. 80 gives 1980, and 74 gives 1974, which lies
    // before the base and becomes 2074.
    const int base = QDate::currentDate().year() - 50;
    int full = base / 100 * 100 + year;
    if (full < base)
        full += 100;
    return full;
}

} // namespace

ProgramFormat ProgramFormat::FromLocale(const QLocale& locale)
{
    ProgramFormat format;
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // Only the first character of a separator is kept; an empty one leaves the default of the
    // format in place.
    if (!decimal.isEmpty())
        format.DecimalSeparator = decimal.front();
    if (!group.isEmpty())
        format.ThousandSeparator = group.front();
    format.ShortDateFormat = locale.dateFormat(QLocale::ShortFormat);
    format.DateSeparator = FirstSeparator(format.ShortDateFormat, QLatin1Char('/'));
    // The C and POSIX locales of servers and containers write "d MMM yyyy": nobody types a date
    // with blanks, and "02/03/2021" must still read there.
    if (format.DateSeparator.isSpace())
        format.DateSeparator = QLatin1Char('/');
    format.ShortTimeFormat = locale.timeFormat(QLocale::ShortFormat);
    format.TimeSeparator = FirstSeparator(format.ShortTimeFormat, QLatin1Char(':'));
    return format;
}

QString ProgramFormat::FloatToStr(double value) const
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    // Zero has to leave here: removing the trailing zeros below would leave no digit at all.
    // Negative zero also gives "0", without a sign.
    if (value == 0)
        return QStringLiteral("0");
    // 15 significant digits "d.dddddddddddddde+XX", then the shortest layout of them.
    std::array<char, 64> buffer {};
    const auto end = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::scientific, 14)
                         .ptr;
    const std::string text(buffer.data(), end);
    const std::size_t e = text.find('e');
    // 1234.5 is written "1.23450000000000e+03": the digits without point and trailing zeros are
    // "12345" and the exponent is 3.
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    const int exponent = std::stoi(text.substr(e + 1));
    digits.erase(digits.find_last_not_of('0') + 1);

    QString result = value < 0 ? QStringLiteral("-") : QString();
    // Plain notation runs from 0.00001 up to 15 integer digits; 0.000001 becomes "1E-6" and 10^15
    // becomes "1E15".
    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
            // 1200 has the digits "12" and exponent 3, so the zeros removed above are put back to
            // reach four integer digits.
            if (digits.size() < integerDigits)
                digits.resize(integerDigits, '0');
            result += QString::fromLatin1(digits.substr(0, integerDigits));
            if (digits.size() > integerDigits)
                result += DecimalSeparator + QString::fromLatin1(digits.substr(integerDigits));
        } else {
            // 0.0012 has exponent -3, which puts two zeros between the separator and "12".
            result += QLatin1Char('0') + QString(DecimalSeparator) + QString(-exponent - 1, QLatin1Char('0'))
                + QString::fromLatin1(digits);
        }
        return result;
    }
    result += QLatin1Char(digits[0]);
    if (digits.size() > 1)
        result += DecimalSeparator + QString::fromLatin1(digits.substr(1));
    return result + QLatin1Char('E') + QString::number(exponent);
}

QString ProgramFormat::FormatFixed(double value, int decimals) const
{
    return FixedText(value, decimals, DecimalSeparator, ThousandSeparator, false);
}

QString ProgramFormat::FormatThousands(double value, int decimals) const
{
    return FixedText(value, decimals, DecimalSeparator, ThousandSeparator, true);
}

bool ProgramFormat::TryStrToFloat(const QString& text, double& value) const
{
    // Rebuilt as "[-]int.frac e[-]exp" in ASCII, which from_chars reads in any process locale.
    const QString trimmed = text.trimmed();
    std::string ascii;
    qsizetype i = 0;
    const qsizetype n = trimmed.size();
    const auto isDigit = [&](qsizetype at) {
        return at < n && trimmed[at] >= QLatin1Char('0') && trimmed[at] <= QLatin1Char('9');
    };
    // from_chars refuses a leading '+', so only a minus is copied.
    if (i < n && (trimmed[i] == QLatin1Char('+') || trimmed[i] == QLatin1Char('-'))) {
        if (trimmed[i] == QLatin1Char('-'))
            ascii += '-';
        ++i;
    }
    // Digits on both sides of the separator are counted together: with ',' as separator, ",5" and
    // "5," are numbers, a lone "," is not.
    int mantissaDigits = 0;
    for (; isDigit(i); ++i, ++mantissaDigits)
        ascii += static_cast<char>(trimmed[i].unicode());
    if (i < n && trimmed[i] == DecimalSeparator) {
        ascii += '.';
        for (++i; isDigit(i); ++i, ++mantissaDigits)
            ascii += static_cast<char>(trimmed[i].unicode());
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (trimmed[i] == QLatin1Char('e') || trimmed[i] == QLatin1Char('E'))) {
        ascii += 'e';
        ++i;
        if (i < n && (trimmed[i] == QLatin1Char('+') || trimmed[i] == QLatin1Char('-'))) {
            if (trimmed[i] == QLatin1Char('-'))
                ascii += '-';
            ++i;
        }
        if (!isDigit(i))
            return false;
        for (; isDigit(i); ++i)
            ascii += static_cast<char>(trimmed[i].unicode());
    }
    // Anything left over refuses the whole text. That includes thousand separators: with ',' for
    // decimals, "1.234,5" is not read.
    if (i != n)
        return false;
    double parsed = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
    // A number beyond the range of double, such as "1e999", is reported through `ec` and refused.
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size())
        return false;
    value = parsed;
    return true;
}

double ProgramFormat::StrToFloat(const QString& text) const
{
    double value = 0;
    if (!TryStrToFloat(text, value))
        ThrowBadNumber(text);
    return value;
}

double ProgramFormat::StrToFloatDef(const QString& text, double fallback) const
{
    double value = 0;
    return TryStrToFloat(text, value) ? value : fallback;
}

bool ProgramFormat::TryStrToInt(const QString& text, int& value)
{
    // Decimal digits only: a settings file or a --params value "0x10" is a typing slip, never 16.
    QString digits = text.trimmed();
    bool negative = false;
    // One sign at most is removed: the second '-' of "--5" then fails the digit test.
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.front() == QLatin1Char('-');
        digits.remove(0, 1);
    }
    if (digits.isEmpty())
        return false;
    long long magnitude = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        magnitude = magnitude * 10 + (c.unicode() - '0');
        // Stopping just above 2^32 keeps the next multiplication by 10 far within long long,
        // however many digits the text has. The exact limits of int are tested below.
        if (magnitude > 0x100000000LL)
            return false;
    }
    // The sign is applied in long long, so -2147483648 is accepted although its magnitude does not
    // fit an int.
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

int ProgramFormat::StrToInt(const QString& text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        ThrowBadInteger(text);
    return value;
}

int ProgramFormat::StrToIntDef(const QString& text, int fallback)
{
    int value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

QString ProgramFormat::DateToStr(const QDate& date) const
{
    return date.toString(ShortDateFormat);
}

QString ProgramFormat::TimeToStr(const QTime& time) const
{
    return time.toString(ShortTimeFormat);
}

QString ProgramFormat::DateTimeToStr(const QDateTime& moment) const
{
    return DateToStr(moment.date()) + QLatin1Char(' ') + TimeToStr(moment.time());
}

bool ProgramFormat::TryStrToDate(const QString& text, QDate& date) const
{
    std::vector<int> parts;
    if (!NumberParts(text, DateSeparator, parts) || parts.size() != 3)
        return false;
    // The pattern's order of day, month and year tells which number is which.
    std::array<std::pair<qsizetype, char>, 3> order { { { ShortDateFormat.indexOf(QLatin1Char('d')), 'd' },
        { ShortDateFormat.indexOf(QLatin1Char('M')), 'M' },
        { ShortDateFormat.indexOf(QLatin1Char('y')), 'y' } } };
    // Sorted by position in the pattern, entry k names the meaning of number k. With "yyyy-MM-dd"
    // the positions are 0, 5 and 8, so "2021-03-02" is read as year, month, day.
    std::sort(order.begin(), order.end());
    int day = 0, month = 0, year = 0;
    // Split a second time because the numbers no longer tell how many digits the year was typed
    // with, which FullYear needs.
    const QStringList texts = text.trimmed().split(DateSeparator);
    for (std::size_t k = 0; k < 3; ++k) {
        const int value = parts[k];
        switch (order[k].second) {
        case 'd':
            day = value;
            break;
        case 'M':
            month = value;
            break;
        default:
            year = FullYear(value, static_cast<int>(texts[static_cast<qsizetype>(k)].trimmed().size()));
        }
    }
    const QDate parsed(year, month, day);
    // A day the month does not have, such as 31 February, is refused here.
    if (!parsed.isValid())
        return false;
    date = parsed;
    return true;
}

QDate ProgramFormat::StrToDate(const QString& text) const
{
    QDate date;
    if (!TryStrToDate(text, date))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return date;
}

bool ProgramFormat::TryStrToTime(const QString& text, QTime& time) const
{
    std::vector<int> parts;
    // Seconds may be left out: "14:05" is read as 14:05:00. Hours follow the 24-hour clock
    // whatever the time pattern says, and "2:05 PM" is refused because its last part is not a
    // number.
    if (!NumberParts(text, TimeSeparator, parts) || parts.size() < 2 || parts.size() > 3)
        return false;
    const QTime parsed(parts[0], parts[1], parts.size() == 3 ? parts[2] : 0);
    if (!parsed.isValid())
        return false;
    time = parsed;
    return true;
}

QTime ProgramFormat::StrToTime(const QString& text) const
{
    QTime time;
    if (!TryStrToTime(text, time))
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
    return time;
}

} // namespace nimbel::app
