#include "core/intake/time_cell.h"

#include "core/app/program_format.h"
#include "core/app/text_forms.h"

namespace nimbel::intake {

namespace {

// The first character of the day-half marker after a blank, or a null character.
QChar MarkerLetter(const QString& marker)
{
    for (const QChar c : marker)
        if (!c.isSpace())
            return c.toUpper();
    return {};
}

} // namespace

std::optional<QString> NormalizeTimeCell(const QString& text, QChar separator)
{
    qsizetype at = text.indexOf(separator);
    if (at < 0)
        return text;
    QString hours = text.left(at);
    QString rest = text.mid(at + 1);
    QString minutes;
    at = rest.indexOf(separator);
    if (at >= 0) {
        minutes = rest.left(at);
        rest = rest.mid(at + 1);
    } else {
        minutes = rest;
        rest = QStringLiteral("00");
        // "7:15 PM": without seconds the marker follows the minutes; it is read as if the
        // seconds had been written, so that the minutes keep their digits.
        const qsizetype blank = minutes.indexOf(QLatin1Char(' '));
        if (blank >= 0) {
            rest += minutes.mid(blank);
            minutes.truncate(blank);
        }
    }
    QString seconds = rest;
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        seconds = rest.left(blank);
        const QChar marker = MarkerLetter(rest.mid(blank + 1));
        if (marker == QLatin1Char('A') && hours == QLatin1String("12")) {
            hours = QStringLiteral("00");
        } else if (marker == QLatin1Char('P')) {
            int hour = 0;
            if (!app::ProgramFormat::TryStrToInt(hours, hour))
                return std::nullopt;
            if (hour >= 1 && hour <= 11)
                hours = QString::number(hour + 12);
        }
    }
    const QChar zero = QLatin1Char('0');
    return app::PadLeft(hours, 2, zero) + separator + app::PadLeft(minutes, 2, zero) + separator
        + app::PadLeft(seconds, 2, zero);
}

} // namespace nimbel::intake
