#include "core/intake/number_formats.h"

#include <cmath>

namespace nimbel::intake {

namespace {

constexpr long long kSecondsPerDay = 86400;
constexpr long long kLastSerial1900 = 2958465; // 31/12/9999
constexpr long long kLastSerial1904 = 2957003; // 31/12/9999

NumberFormatKind Combine(bool date, bool time)
{
    if (date && time)
        return NumberFormatKind::DateTime;
    if (date)
        return NumberFormatKind::Date;
    return time ? NumberFormatKind::Time : NumberFormatKind::General;
}

} // namespace

NumberFormatKind BuiltInFormatKind(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return NumberFormatKind::Date; // 27-36 and 50-58: the East Asian date forms
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47) || id == 32 || id == 33)
        return NumberFormatKind::Time;
    if (id == 22)
        return NumberFormatKind::DateTime;
    return NumberFormatKind::General;
}

NumberFormatKind FormatCodeKind(QStringView code)
{
    if (code.trimmed().compare(u"General", Qt::CaseInsensitive) == 0)
        return NumberFormatKind::General;
    bool dayOrYear = false;
    bool month = false; // m alone is a month; beside an hour or seconds it is minutes
    bool time = false;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = code[i].toLower().unicode();
        if (c == u';')
            break; // later sections are for negative numbers, zero and text
        if (c == u'"') {
            i = code.indexOf(u'"', i + 1);
            if (i < 0)
                break;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // an escaped, spacing or fill character is shown, not read
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i + 1);
            if (close < 0)
                break;
            // [h], [mm], [ss]: elapsed time; anything else is a colour, locale or condition.
            const QStringView inner = code.mid(i + 1, close - i - 1);
            bool elapsed = !inner.isEmpty();
            for (const QChar k : inner)
                elapsed = elapsed && k.toLower() == inner.front().toLower();
            const char16_t first = inner.isEmpty() ? 0 : inner.front().toLower().unicode();
            time = time || (elapsed && (first == u'h' || first == u'm' || first == u's'));
            i = close;
        } else if (c == u'y' || c == u'd') {
            dayOrYear = true;
        } else if (c == u'm') {
            month = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'a') {
            const QStringView rest = code.mid(i);
            if (rest.startsWith(u"AM/PM", Qt::CaseInsensitive)
                || rest.startsWith(u"A/P", Qt::CaseInsensitive)) {
                time = true;
                i += rest.startsWith(u"AM/PM", Qt::CaseInsensitive) ? 4 : 2;
            }
        }
    }
    return Combine(dayOrYear || (month && !time), time);
}

bool SplitSerial(double serial, long long& day, int& secondOfDay)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 3.0e6)
        return false;
    const long long seconds = std::llround(serial * static_cast<double>(kSecondsPerDay));
    day = seconds / kSecondsPerDay;
    secondOfDay = static_cast<int>(seconds % kSecondsPerDay);
    return true;
}

QDate SerialDay(long long day, bool date1904)
{
    if (date1904)
        return day >= 0 && day <= kLastSerial1904 ? QDate(1904, 1, 1).addDays(day) : QDate();
    if (day < 1 || day == 60 || day > kLastSerial1900)
        return {};
    // Day 1 is 1 January 1900; the system counts a 29 February 1900, so later days shift by one.
    return day < 60 ? QDate(1899, 12, 31).addDays(day) : QDate(1899, 12, 30).addDays(day);
}

QString TimeOfDayText(int secondOfDay, QChar separator)
{
    const int parts[3] = { secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60 };
    if (secondOfDay < 0 || parts[0] > 99) {
        const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        return two(parts[0]) + separator + two(parts[1]) + separator + two(parts[2]);
    }
    // Laid out by hand: a workbook import makes one for each row, and formatting through
    // QString::arg cost a sixth of it.
    QString text(8, separator);
    for (int i = 0; i < 3; ++i) {
        text[3 * i] = QLatin1Char(static_cast<char>('0' + parts[i] / 10));
        text[3 * i + 1] = QLatin1Char(static_cast<char>('0' + parts[i] % 10));
    }
    return text;
}

} // namespace nimbel::intake
