#include "core/intake/series_steps.h"

#include "core/exceptions.h"

#include <QTime>

#include <algorithm>
#include <unordered_map>

namespace nimbel::intake {

namespace {

constexpr std::int64_t kDay = 24 * 3600; // s

struct Instant {
    std::int64_t seconds; // since the Julian day 0
    int sheetRow;
    QString shown; // "dd/mm/yyyy hh:mm:ss"
};

QString Bi(int langue, const char* english, const char* french)
{
    return QString::fromUtf8(langue == 1 ? english : french);
}

} // namespace

int SecondsOfTimeText(const QString& time)
{
    const QTime t = QTime::fromString(time, QStringLiteral("hh:mm:ss"));
    return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : -1;
}

QString DurationText(std::int64_t seconds, int langue)
{
    const std::int64_t days = seconds / kDay;
    const std::int64_t hours = seconds % kDay / 3600;
    const std::int64_t minutes = seconds % 3600 / 60;
    const std::int64_t rest = seconds % 60;
    QStringList parts;
    if (days > 0)
        parts << (langue == 1 ? QStringLiteral("%1 d") : QStringLiteral("%1 j")).arg(days);
    if (hours > 0)
        parts << QStringLiteral("%1 h").arg(hours);
    if (minutes > 0 || (parts.isEmpty() && rest == 0))
        parts << QStringLiteral("%1 min").arg(minutes);
    if (rest > 0)
        parts << QStringLiteral("%1 s").arg(rest);
    return parts.join(QLatin1Char(' '));
}

SeriesSteps CheckSeriesSteps(std::vector<RowInstant> rows, int langue)
{
    std::vector<Instant> instants;
    instants.reserve(rows.size());
    for (const RowInstant& r : rows) {
        const int seconds = SecondsOfTimeText(r.time);
        if (!r.date.isValid() || seconds < 0)
            throw EConvertError(Bi(langue, "Row %1: the date or the time is missing or not a time of day",
                "Ligne %1 : la date ou l'heure manque ou n'est pas une heure de la journée")
                                    .arg(r.sheetRow));
        instants.push_back({ r.date.toJulianDay() * kDay + seconds, r.sheetRow,
            r.date.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + r.time });
    }
    std::sort(instants.begin(), instants.end(),
        [](const Instant& a, const Instant& b) { return a.seconds < b.seconds; });
    SeriesSteps steps;
    steps.rows = static_cast<int>(instants.size());
    if (instants.size() < 2)
        return steps;

    // The step is what most intervals are: a stray row or a gap is a minority.
    std::unordered_map<std::int64_t, int> counts;
    for (std::size_t i = 1; i < instants.size(); ++i)
        ++counts[instants[i].seconds - instants[i - 1].seconds];
    std::int64_t step = 0;
    int most = 0;
    for (const auto& [interval, count] : counts) {
        if (count > most || (count == most && interval < step)) {
            step = interval;
            most = count;
        }
    }
    const auto firstWith = [&](auto&& test) {
        std::size_t i = 1;
        while (i < instants.size() && !test(instants[i].seconds - instants[i - 1].seconds))
            ++i;
        return i;
    };
    // Every later step works on whole minutes (the time step in hours, the engine's 6-minute rows).
    // Rows of one instant are refused before this (the daily sums would count them twice).
    if (step <= 0 || step % 60 != 0 || step > kDay) {
        const std::size_t i = firstWith([&](std::int64_t d) { return d == step; });
        throw EConvertError(Bi(langue,
            "Rows %1 and %2 (%3 and %4) are %5 apart, as most rows of the series are: the time step of a "
            "series must be a whole number of minutes, one day at most",
            "Les lignes %1 et %2 (%3 et %4) sont espacées de %5, comme la plupart des lignes de la série : "
            "le "
            "pas de temps d'une série doit être un nombre entier de minutes, d'un jour au plus")
                                .arg(instants[i - 1].sheetRow)
                                .arg(instants[i].sheetRow)
                                .arg(instants[i - 1].shown, instants[i].shown, DurationText(step, langue)));
    }
    const std::size_t off = firstWith([&](std::int64_t d) { return d % step != 0; });
    if (off < instants.size()) {
        const Instant& before = instants[off - 1];
        const Instant& row = instants[off];
        throw EConvertError(Bi(langue,
            "Row %1 (%2) is off the time step of the series (%3): it comes %4 after row %5 (%6). Remove the "
            "row or correct its date and time",
            "La ligne %1 (%2) est hors du pas de temps de la série (%3) : elle vient %4 après la ligne %5 "
            "(%6). Supprimez la ligne ou corrigez sa date et son heure")
                                .arg(row.sheetRow)
                                .arg(row.shown, DurationText(step, langue),
                                    DurationText(row.seconds - before.seconds, langue))
                                .arg(before.sheetRow)
                                .arg(before.shown));
    }
    steps.stepSeconds = step;
    for (std::size_t i = 1; i < instants.size(); ++i) {
        const std::int64_t missing = instants[i].seconds - instants[i - 1].seconds - step;
        if (missing <= 0)
            continue;
        ++steps.gaps;
        if (missing > steps.longestGapSeconds) {
            steps.longestGapSeconds = missing;
            steps.longestGapAfterRow = instants[i - 1].sheetRow;
            steps.longestGapBeforeRow = instants[i].sheetRow;
        }
    }
    return steps;
}

QString SeriesStepsText(const SeriesSteps& steps, int langue)
{
    if (steps.stepSeconds == 0)
        return Bi(langue, "a single row: no time step", "une seule ligne : pas de pas de temps");
    const QString step
        = Bi(langue, "time step %1", "pas de temps %1").arg(DurationText(steps.stepSeconds, langue));
    if (steps.gaps == 0)
        return step + Bi(langue, ", no gap", ", aucune lacune");
    return step
        + Bi(langue, ", %1 gap(s) without rows, the longest %2 (between rows %3 and %4)",
            ", %1 lacune(s) sans lignes, la plus longue de %2 (entre les lignes %3 et %4)")
              .arg(steps.gaps)
              .arg(DurationText(steps.longestGapSeconds, langue))
              .arg(steps.longestGapAfterRow)
              .arg(steps.longestGapBeforeRow);
}

} // namespace nimbel::intake
