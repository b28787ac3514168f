// The year's ends moved to run boundaries, and its longest dry period. A day is wet when its
// inflow is not 0 and dry when it is exactly 0.
#include "core/intake/critical_period.h"
#include "core/intake/daily_rows.h"

namespace nimbel::intake {

namespace {

bool Wet(const DailyRow& row)
{
    return row.inflow != 0;
}

constexpr long long kDaysOfYear = 365; // the progress bar's measure of a period

} // namespace

void AlignPeriodToRuns(store::Table& mesJour, QDate& start, QDate& end, StepContext& context)
{
    const auto& f = context.format;
    context.log.Line(QStringLiteral("Searching for new dry period"));
    context.log.Line(QStringLiteral("Start period"));
    context.log.Line(LogDate(start, f) + QLatin1Char(' ') + LogDate(end, f));
    const std::vector<DailyRow> rows = ReadDailyRows(mesJour);
    if (!rows.empty()) {
        // Start: back to the first day of the run, wet or dry, that the day lies in.
        std::size_t i = FirstRowFrom(rows, start);
        if (i < rows.size()) {
            const bool wet = Wet(rows[i]);
            while (i > 0 && Wet(rows[i - 1]) == wet)
                --i;
            start = rows[i].date;
        }
        // End: forward to the last day of a wet run, or back from a dry day to the last wet one.
        std::size_t j = rows.back().date < end ? rows.size() - 1 : FirstRowFrom(rows, end);
        if (Wet(rows[j])) {
            while (j + 1 < rows.size() && Wet(rows[j + 1]))
                ++j;
        } else {
            while (j > 0 && !Wet(rows[j]))
                --j;
        }
        end = rows[j].date;
    }
    context.log.Line(
        QStringLiteral("New period : ") + LogDate(start, f) + QLatin1Char(' ') + LogDate(end, f));
}

QDate FindLongestDryPeriod(store::Table& mesJour, const QDate& start, const QDate& end,
    double& LongestDryPeriod, StepContext& context)
{
    const auto& f = context.format;
    context.log.Line(QStringLiteral("Searching for longest dry period"));
    const std::vector<DailyRow> rows = ReadDailyRows(mesJour);
    context.progress.SetRange(0, 100);
    ProgressSteps progress(context.progress);

    std::vector<DailyRow> period;
    for (std::size_t i = FirstRowFrom(rows, start); i < rows.size() && rows[i].date <= end; ++i) {
        period.push_back(rows[i]);
        progress.ShowDone(static_cast<long long>(period.size()), kDaysOfYear);
    }
    // A dry spell that runs to the end of the period has no known length: it does not count.
    while (!period.empty() && !Wet(period.back()))
        period.pop_back();

    int run = 0;
    int longest = 0;
    QDate result;
    for (std::size_t i = 0; i < period.size(); ++i) {
        if (!Wet(period[i])) {
            ++run;
            continue;
        }
        if (run > 0) {
            const QDate lastDry = period[i - 1].date;
            context.log.Line(context.log.Number(run) + QLatin1Char(' ') + LogDate(lastDry, f));
            if (run > longest) {
                longest = run;
                result = lastDry;
            }
        }
        run = 0;
    }
    LongestDryPeriod = longest;
    context.log.Line(QStringLiteral("Last day of the longest dry period : ") + context.log.Number(longest)
        + QLatin1Char(' ') + LogDate(result, f));
    if (!result.isValid())
        context.log.Line(QStringLiteral("Warning : no dry period"));
    return result;
}

} // namespace nimbel::intake
