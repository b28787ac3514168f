// The most loaded window of a few days and the wettest year around it. Window sums are running
// sums, the row that leaves subtracted and the row that enters added, so that the comparisons
// see the same values a walk of the table would.
#include "core/intake/critical_period.h"
#include "core/intake/daily_rows.h"

#include <algorithm>

namespace nimbel::intake {

namespace {

constexpr std::size_t kYearWindowDays = 365;

// Puts a window into the ranking above the first entry with a lower load, the rest moving down.
void Rank(HighestLoadWindows& ranking, const HighestLoadWindow& window)
{
    for (std::size_t k = 0; k < ranking.size(); ++k) {
        if (ranking[k].Load < window.Load) {
            std::move_backward(
                ranking.begin() + static_cast<std::ptrdiff_t>(k), ranking.end() - 1, ranking.end());
            ranking[k] = window;
            return;
        }
    }
}

void LogRanking(const HighestLoadWindows& ranking, StepContext& context)
{
    context.log.Line(QStringLiteral("5 highest load events"));
    if (!context.log.IsEnabled())
        return;
    const auto& f = context.format;
    for (const HighestLoadWindow& w : ranking) {
        if (!w.Begin.isValid())
            continue;
        context.log.Line(LogDate(w.Begin, f) + QLatin1Char(' ') + LogDate(w.End, f) + QLatin1Char(' ')
            + LogNumber(w.Load, 2, 12, f) + QLatin1Char(' ') + LogNumber(w.MeanFlow, 2, 12, f));
    }
}

} // namespace

QDate SelectHighestLoadWindow(
    store::Table& mesJour, int loadWindowDays, HighestLoadWindows& ranking, StepContext& context)
{
    context.log.Line(QStringLiteral("Selecting period with highest NH4 load"));
    const std::vector<DailyRow> rows = ReadDailyRows(mesJour);
    context.log.Line(context.log.Number(static_cast<double>(rows.size())));
    context.progress.SetRange(0, 100);
    ProgressSteps progress(context.progress);

    const auto length = static_cast<std::size_t>(std::max(loadWindowDays, 1));
    HighestLoadWindows ranked {};
    double L = 0; // g of NH4-N in the window
    double Q = 0; // m3 in the window
    double best = 0;
    QDate result;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i >= length) {
            L -= rows[i - length].tkn;
            Q -= rows[i - length].inflow;
        }
        L += rows[i].tkn;
        Q += rows[i].inflow;
        const QDate begin = rows[i + 1 >= length ? i + 1 - length : 0].date;
        const QDate end = rows[i].date;
        if (L > best) {
            best = L;
            result = begin;
        }
        Rank(ranked, { begin, end, L, Q / static_cast<double>(begin.daysTo(end) + 1) });
        progress.ShowDone(static_cast<long long>(i + 1), static_cast<long long>(rows.size()));
    }
    LogRanking(ranked, context);
    ranking = ranked;
    return result;
}

QDate SelectWettestYear(store::Table& mesJour, const QDate& x, int loadWindowDays, StepContext& context)
{
    context.log.Line(QStringLiteral("Selecting period with highest cumulative flow volume"));
    context.log.Line(QStringLiteral("Starting at ") + LogDate(x, context.format));
    const std::vector<DailyRow> rows = ReadDailyRows(mesJour);
    context.progress.SetRange(0, 100);
    ProgressSteps progress(context.progress);

    const QDate loadEnd = x.addDays(loadWindowDays - 1);
    double V = 0; // m3 in the window
    double best = 0;
    QDate result;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i >= kYearWindowDays)
            V -= rows[i - kYearWindowDays].inflow;
        V += rows[i].inflow;
        const QDate first = rows[i + 1 >= kYearWindowDays ? i + 1 - kYearWindowDays : 0].date;
        // A window that does not hold the whole load window never wins, however wet.
        if (x.isValid() && first <= x && rows[i].date >= loadEnd && V > best) {
            best = V;
            result = first;
        }
        progress.ShowDone(static_cast<long long>(i + 1), static_cast<long long>(rows.size()));
    }
    context.log.Line(
        LogNumber(best, 6, 20, context.format) + QLatin1Char(' ') + LogDate(result, context.format));
    return result;
}

QDate YearWindowEnd(const QDate& start)
{
    // addMonths keeps the day when the month has it, else takes the month's last day.
    return start.addMonths(12).addDays(-1);
}

} // namespace nimbel::intake
