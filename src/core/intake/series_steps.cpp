/*
 * Works out the time step of a series and refuses rows that do not keep to it. InstantOf turns a
 * row's date and time into one count of seconds, so CheckSeriesSteps can get intervals by
 * subtraction: it sorts the instants, rejects repeats, takes the commonest interval as the step,
 * then tests the other intervals against it and measures the gaps. Its errors are EConvertError
 * and name sheet rows; SeriesStepsText words the result of a check that passed.
 */
#include "core/intake/series_steps.h"

#include "core/bilingual.h"
#include "core/exceptions.h"
#include "core/intake/import_texts.h"

#include <QTime>

#include <algorithm>
#include <unordered_map>

namespace nimbel::intake {

namespace {

// QString::arg fills the lowest-numbered marker left, so both languages must keep the same markers
// with the same meanings.
constexpr Bilingual kBadStep {
    "Rows %1 and %2 (%3 and %4) are %5 apart, as most rows of the series are: the time step of a "
    "series must be a whole number of minutes, one day at most",
    "Les lignes %1 et %2 (%3 et %4) sont espacées de %5, comme la plupart des lignes de la série : "
    "le "
    "pas de temps d'une série doit être un nombre entier de minutes, d'un jour au plus"
};
constexpr Bilingual kOffTheStep {
    "Row %1 (%2) is off the time step of the series (%3): it comes %4 after row %5 (%6). Remove the "
    "row or correct its date and time",
    "La ligne %1 (%2) est hors du pas de temps de la série (%3) : elle vient %4 après la ligne %5 "
    "(%6). Supprimez la ligne ou corrigez sa date et son heure"
};
constexpr Bilingual kSingleRow { "a single row: no time step", "une seule ligne : pas de pas de temps" };
constexpr Bilingual kTimeStep { "time step %1", "pas de temps %1" };
constexpr Bilingual kNoGap { ", no gap", ", aucune lacune" };
constexpr Bilingual kGaps { ", %1 gap(s) without rows, the longest %2 (between rows %3 and %4)",
    ", %1 lacune(s) sans lignes, la plus longue de %2 (entre les lignes %3 et %4)" };

// 64 bits wide because instants count from Julian day 0: a present-day one is about 2.1e11 s,
// beyond a 32-bit int.
constexpr std::int64_t kDay = 24 * 3600; // s

// "dd/mm/yyyy hh:mm:ss" of an instant, as messages show a row.
QString Shown(std::int64_t seconds)
{
    // Undoes the sum made in InstantOf: the quotient is the Julian day, the remainder the second
    // of that day.
    return QDate::fromJulianDay(seconds / kDay).toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ')
        + QTime(0, 0).addSecs(static_cast<int>(seconds % kDay)).toString(QStringLiteral("hh:mm:ss"));
}

} // namespace

// Returns -1 for text that is not a time of day, which no valid time can give: "07:06:00" gives
// 25560, "24:00:00" gives -1.
int SecondsOfTimeText(const QString& time)
{
    // Read by hand: a million rows through QTime::fromString would take a second.
    if (time.size() != 8 || time[2] != QLatin1Char(':') || time[5] != QLatin1Char(':'))
        return -1;
    int parts[3] = {};
    for (int p = 0; p < 3; ++p) {
        const QChar tens = time[p * 3];
        const QChar units = time[p * 3 + 1];
        // isDigit also accepts digits of other scripts, whose codes lie above '9'; subtracting '0'
        // from those would give nonsense.
        if (!tens.isDigit() || !units.isDigit() || tens.unicode() > '9' || units.unicode() > '9')
            return -1;
        parts[p] = (tens.unicode() - '0') * 10 + (units.unicode() - '0');
    }
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return -1;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// On false `instant` is left as it was, so the caller must not use it.
bool InstantOf(const QDate& date, const QString& time, int sheetRow, RowInstant& instant)
{
    const int seconds = SecondsOfTimeText(time);
    if (!date.isValid() || seconds < 0)
        return false;
    // 1 January 2000 at 00:06:00 is 2451545 * 86400 + 360 = 211813488360.
    instant = { date.toJulianDay() * kDay + seconds, sheetRow };
    return true;
}

// Units that come to zero are left out: 90000 s reads "1 d 1 h".
QString DurationText(std::int64_t seconds, Language langue)
{
    const std::int64_t days = seconds / kDay;
    const std::int64_t hours = seconds % kDay / 3600;
    const std::int64_t minutes = seconds % 3600 / 60;
    const std::int64_t rest = seconds % 60;
    QStringList parts;
    if (days > 0)
        parts << (langue == Language::English ? QStringLiteral("%1 d") : QStringLiteral("%1 j")).arg(days);
    if (hours > 0)
        parts << QStringLiteral("%1 h").arg(hours);
    // A duration of zero would otherwise give an empty text; it reads "0 min".
    if (minutes > 0 || (parts.isEmpty() && rest == 0))
        parts << QStringLiteral("%1 min").arg(minutes);
    if (rest > 0)
        parts << QStringLiteral("%1 s").arg(rest);
    return parts.join(QLatin1Char(' '));
}

SeriesSteps CheckSeriesSteps(std::vector<RowInstant> instants, Language langue)
{
    // Rows may come in any order. Equal instants are ordered by sheet row, so the message on a
    // repeat names the lower row as the earlier one.
    std::sort(instants.begin(), instants.end(), [](const RowInstant& a, const RowInstant& b) {
        return a.seconds < b.seconds || (a.seconds == b.seconds && a.sheetRow < b.sheetRow);
    });
    SeriesSteps steps;
    steps.rows = static_cast<int>(instants.size());
    for (std::size_t i = 1; i < instants.size(); ++i) {
        if (instants[i].seconds == instants[i - 1].seconds)
            throw EConvertError(Text(ImportText::RepeatedMoment, langue)
                                    .arg(instants[i].sheetRow)
                                    .arg(instants[i - 1].sheetRow)
                                    .arg(Shown(instants[i].seconds).section(QLatin1Char(' '), 0, 0),
                                        Shown(instants[i].seconds).section(QLatin1Char(' '), 1, 1)));
    }
    // One row or none has no interval, so stepSeconds is not set here.
    if (instants.size() < 2)
        return steps;

    // The step is what most intervals are: a stray row or a gap is a minority.
    std::unordered_map<std::int64_t, int> counts;
    for (std::size_t i = 1; i < instants.size(); ++i)
        ++counts[instants[i].seconds - instants[i - 1].seconds];
    std::int64_t step = 0;
    int most = 0;
    for (const auto& [interval, count] : counts) {
        // On a tie the shorter interval wins, whatever order the map is walked in. With one
        // interval of 6 min and one of 12, the step is 6 and the 12 counts as a gap; a step of 12
        // would put the 6 off the step.
        if (count > most || (count == most && interval < step)) {
            step = interval;
            most = count;
        }
    }
    // Index of the later row of the first interval that passes `test`, or instants.size() when
    // none does.
    const auto firstWith = [&](auto&& test) {
        std::size_t i = 1;
        while (i < instants.size() && !test(instants[i].seconds - instants[i - 1].seconds))
            ++i;
        return i;
    };
    // Every later step works on whole minutes (the time step in hours, the engine's 6-minute rows).
    if (step <= 0 || step % 60 != 0 || step > kDay) {
        // The step was taken from a real interval, so a match exists and both rows can be named.
        const std::size_t i = firstWith([&](std::int64_t d) { return d == step; });
        throw EConvertError(
            kBadStep.in(langue)
                .arg(instants[i - 1].sheetRow)
                .arg(instants[i].sheetRow)
                .arg(Shown(instants[i - 1].seconds), Shown(instants[i].seconds), DurationText(step, langue)));
    }
    // Repeats were refused above, so step is positive and the remainder is defined. An interval
    // shorter than the step fails here too: with a step of 360 s, both 300 and 500 are refused,
    // 1080 passes.
    const std::size_t off = firstWith([&](std::int64_t d) { return d % step != 0; });
    if (off < instants.size()) {
        const RowInstant& before = instants[off - 1];
        const RowInstant& row = instants[off];
        throw EConvertError(kOffTheStep.in(langue)
                                .arg(row.sheetRow)
                                .arg(Shown(row.seconds), DurationText(step, langue),
                                    DurationText(row.seconds - before.seconds, langue))
                                .arg(before.sheetRow)
                                .arg(Shown(before.seconds)));
    }
    steps.stepSeconds = step;
    for (std::size_t i = 1; i < instants.size(); ++i) {
        // Time without rows beyond the normal step: 1080 s between rows at a step of 360 leaves
        // 720, two rows missing. The check above makes it a multiple of the step.
        const std::int64_t missing = instants[i].seconds - instants[i - 1].seconds - step;
        if (missing <= 0)
            continue;
        ++steps.gaps;
        // Strictly greater, so among gaps of equal length the earliest is reported.
        if (missing > steps.longestGapSeconds) {
            steps.longestGapSeconds = missing;
            steps.longestGapAfterRow = instants[i - 1].sheetRow;
            steps.longestGapBeforeRow = instants[i].sheetRow;
        }
    }
    return steps;
}

QString SeriesStepsText(const SeriesSteps& steps, Language langue)
{
    if (steps.stepSeconds == 0)
        return kSingleRow.in(langue);
    const QString step = kTimeStep.in(langue).arg(DurationText(steps.stepSeconds, langue));
    if (steps.gaps == 0)
        return step + kNoGap.in(langue);
    return step
        + kGaps.in(langue)
              .arg(steps.gaps)
              .arg(DurationText(steps.longestGapSeconds, langue))
              .arg(steps.longestGapAfterRow)
              .arg(steps.longestGapBeforeRow);
}

} // namespace nimbel::intake
