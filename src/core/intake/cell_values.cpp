#include "core/intake/cell_values.h"

#include "core/app/text_forms.h"
#include "core/exceptions.h"
#include "core/intake/import_texts.h"
#include "core/intake/time_cell.h"

#include <QDateTime>
#include <QRegularExpression>

#include <optional>

namespace nimbel::intake {

namespace {

[[noreturn]] void Refuse(ImportText reason, const CellReading& reading, const QString& value = {})
{
    QString text = Text(reason, reading.langue);
    if (text.contains(QLatin1String("%1")))
        text = text.arg(app::Echoed(value));
    throw EConvertError(text);
}

QString NumberText(double value, const CellReading& reading)
{
    return reading.user.FloatToStr(value);
}

// "2024-03-01T14:00:00" or "2024-03-01": the stored form of a date cell of type "d".
QDateTime IsoMoment(const QString& text)
{
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime(QDate::fromString(text.left(10), Qt::ISODate), QTime(0, 0));
    return moment;
}

// A date written as ISO 8601 has it ("2023-01-31"): a four-digit year, then month and day of one
// or two digits, split by "-". Spreadsheets and loggers write it whatever the user's formats.
std::optional<QDate> IsoTextDate(const QString& text)
{
    static const QRegularExpression iso(QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$"));
    const QRegularExpressionMatch match = iso.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

// Day, month and year of four digits, split by the user's date separator, or ISO 8601.
QDate TextDate(const QString& text, const CellReading& reading)
{
    if (const std::optional<QDate> iso = IsoTextDate(text)) {
        if (!iso->isValid())
            Refuse(ImportText::NotADate, reading, text);
        return *iso;
    }
    const QStringList parts = text.split(reading.user.DateSeparator);
    bool ok = parts.size() == 3 && parts[2].trimmed().size() == 4;
    int values[3] = {};
    for (qsizetype i = 0; ok && i < 3; ++i) {
        const QString digits = parts[i].trimmed();
        bool parsed = !digits.isEmpty();
        for (const QChar c : digits)
            parsed = parsed && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        values[i] = parsed ? digits.toInt() : 0;
        ok = parsed;
    }
    const QDate date = ok ? QDate(values[2], values[1], values[0]) : QDate();
    if (!date.isValid())
        Refuse(ImportText::NotADate, reading, text);
    return date;
}

bool IsSpaceLike(QChar c)
{
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F);
}

// A number typed as text, read with the user's decimal separator. The user's grouping character
// (any blank when the user groups with a blank) is taken only between groups of three digits of
// the whole part: "1,234.5" reads 1234.5, while "2,3" is refused rather than read as 23.
double TextNumber(const QString& text, const CellReading& reading)
{
    const QChar group = reading.user.ThousandSeparator;
    const QChar decimal = reading.user.DecimalSeparator;
    const auto isGroup = [&](QChar c) { return c == group || (IsSpaceLike(group) && IsSpaceLike(c)); };
    QString digits;
    digits.reserve(text.size());
    qsizetype i = 0;
    bool grouped = false;
    bool groupsOk = true;
    int run = 0; // digits since the start of the whole part or the last grouping character
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == decimal || c == QLatin1Char('e') || c == QLatin1Char('E'))
            break;
        if (isGroup(c)) {
            groupsOk = groupsOk && run >= 1 && run <= 3 && (!grouped || run == 3);
            grouped = true;
            run = 0;
            continue;
        }
        run = c.isDigit() ? run + 1 : 0;
        digits += c;
    }
    groupsOk = groupsOk && (!grouped || run == 3);
    digits += QStringView(text).mid(i);
    double value = 0;
    if (!groupsOk || digits == decimal || !reading.user.TryStrToFloat(digits, value))
        Refuse(ImportText::NotANumber, reading, text);
    return value;
}

// A time text must name a time of day: two digits each of hours (0 to 23), minutes and seconds
// (0 to 59), as the normalised form has them.
bool IsTimeOfDay(const QString& text, QChar separator)
{
    if (text.size() != 8 || text[2] != separator || text[5] != separator)
        return false;
    int parts[3] = {};
    for (int p = 0; p < 3; ++p) {
        const QChar tens = text[p * 3];
        const QChar units = text[p * 3 + 1];
        if (!tens.isDigit() || !units.isDigit() || tens.unicode() > '9' || units.unicode() > '9')
            return false;
        parts[p] = (tens.unicode() - '0') * 10 + (units.unicode() - '0');
    }
    return parts[0] <= 23 && parts[1] <= 59 && parts[2] <= 59;
}

} // namespace

bool IsBlankCell(const SheetCell& cell)
{
    return cell.kind == CellKind::Empty || (cell.kind == CellKind::Text && cell.text.trimmed().isEmpty());
}

QDate CellDate(const SheetCell& cell, const CellReading& reading)
{
    switch (cell.kind) {
    case CellKind::Empty:
        break;
    case CellKind::Number: {
        long long day = 0;
        int second = 0;
        const QDate date = SplitSerial(cell.number, day, second) ? SerialDay(day, reading.date1904) : QDate();
        if (!date.isValid())
            Refuse(ImportText::NumberNotADate, reading, NumberText(cell.number, reading));
        return date;
    }
    case CellKind::Text:
        if (cell.text.trimmed().isEmpty())
            break;
        return TextDate(cell.text.trimmed(), reading);
    case CellKind::Boolean:
        Refuse(ImportText::BooleanNotADateOrTime, reading);
    case CellKind::Error:
        Refuse(ImportText::ErrorValue, reading, cell.text);
    case CellKind::BadNumber:
        Refuse(ImportText::StoredNotANumber, reading, cell.text);
    case CellKind::IsoDate: {
        const QDateTime moment = IsoMoment(cell.text);
        if (!moment.isValid())
            Refuse(ImportText::NotADate, reading, cell.text);
        return moment.date();
    }
    }
    Refuse(ImportText::DateMissing, reading);
}

QString CellTime(const SheetCell& cell, const CellReading& reading)
{
    QString text;
    switch (cell.kind) {
    case CellKind::Empty:
        Refuse(ImportText::TimeMissing, reading);
    case CellKind::Number: {
        // A number under a date or time format is a moment; without one (a plain number, or a
        // workbook that has no styles at all) a fraction of a day is still the time it stands
        // for, while anything else would be a guess.
        long long day = 0;
        int second = 0;
        const bool moment = ShowsDateOrTime(cell.format) || (cell.number >= 0 && cell.number < 1);
        if (!moment || !SplitSerial(cell.number, day, second) || (!ShowsDateOrTime(cell.format) && day != 0))
            Refuse(ImportText::NumberNotATime, reading, NumberText(cell.number, reading));
        return TimeOfDayText(second, reading.user.TimeSeparator);
    }
    case CellKind::BadNumber:
        Refuse(ImportText::StoredNotANumber, reading, cell.text);
    case CellKind::Text:
        text = cell.text.trimmed();
        if (text.isEmpty())
            Refuse(ImportText::TimeMissing, reading);
        break;
    case CellKind::Boolean:
        Refuse(ImportText::BooleanNotADateOrTime, reading);
    case CellKind::Error:
        Refuse(ImportText::ErrorValue, reading, cell.text);
    case CellKind::IsoDate: {
        const QDateTime moment = IsoMoment(cell.text);
        if (!moment.isValid())
            Refuse(ImportText::NumberNotATime, reading, cell.text);
        return TimeOfDayText(moment.time().msecsSinceStartOfDay() / 1000, reading.user.TimeSeparator);
    }
    }
    const std::optional<QString> normalised = NormalizeTimeCell(text, reading.user.TimeSeparator);
    if (!normalised) {
        const QString hours = text.left(text.indexOf(reading.user.TimeSeparator));
        Refuse(ImportText::HourBeforeMarker, reading, hours);
    }
    if (!IsTimeOfDay(*normalised, reading.user.TimeSeparator))
        Refuse(ImportText::NotATime, reading, text);
    return *normalised;
}

std::optional<double> CellNumber(const SheetCell& cell, const CellReading& reading)
{
    switch (cell.kind) {
    case CellKind::Empty:
        return std::nullopt;
    case CellKind::Number:
    case CellKind::Boolean:
        return cell.number;
    case CellKind::Text: {
        const QString text = cell.text.trimmed();
        if (text.isEmpty())
            return std::nullopt;
        return TextNumber(text, reading);
    }
    case CellKind::Error:
        Refuse(ImportText::ErrorValue, reading, cell.text);
    case CellKind::BadNumber:
        Refuse(ImportText::StoredNotANumber, reading, cell.text);
    case CellKind::IsoDate:
        break;
    }
    Refuse(ImportText::NotANumber, reading, cell.text);
}

QString CellText(const SheetCell& cell, const CellReading& reading)
{
    switch (cell.kind) {
    case CellKind::Number:
        return NumberText(cell.number, reading);
    case CellKind::Boolean:
        return cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellKind::BadNumber:
        Refuse(ImportText::StoredNotANumber, reading, cell.text);
    default:
        return cell.text.trimmed();
    }
}

} // namespace nimbel::intake
