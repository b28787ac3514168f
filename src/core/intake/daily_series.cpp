#include "core/intake/daily_series.h"

#include "core/app/seasons.h"
#include "core/exceptions.h"
#include "core/store/bulk_writes.h"
#include "core/store/table.h"
#include "core/store/table_order.h"

#include <algorithm>
#include <vector>

namespace nimbel::intake {

namespace {

// One calendar date present in the series: inflow (m3) and the loads (g) of its rows.
struct DayTotals {
    QDate date;
    double Q = 0;
    double cod = 0;
    double tkn = 0;
    double tss = 0;
    double no3 = 0;
};

// A row without a date cannot be placed in any day: the series is refused there, before its
// missing date turns into a day 0 and then into values no table holds.
[[noreturn]] void RefuseBlankDate(const store::Table& import, Language langue)
{
    throw EConvertError((langue == Language::English
            ? QStringLiteral("Row %1 of %2 has no date (DATEMES): import the series again.")
            : QStringLiteral("La ligne %1 de %2 n'a pas de date (DATEMES) : importez de nouveau la série."))
                            .arg(import.RecNo())
                            .arg(import.displayName()));
}

std::vector<DayTotals> SumDays(store::Table& import, double& tstep, ProgressSteps& progress, Language langue)
{
    const int date = import.CheckedFieldNo("DATEMES");
    const int time = import.CheckedFieldNo("TIMEMES");
    const int inflow = import.CheckedFieldNo("INFLOW");
    const int cod = import.CheckedFieldNo("COD");
    const int tkn = import.CheckedFieldNo("TKN");
    const int tss = import.CheckedFieldNo("TSS");
    const int no3 = import.CheckedFieldNo("NO3");
    const long long count = import.RecordCount();
    std::vector<DayTotals> days;
    // The step is the shortest interval between two rows, from whole minutes: the first two rows
    // alone would give a gap's length when the series misses its second row, and 0 for daily rows.
    long long previous = 0; // minutes since the Julian day 0 of the row before
    long long shortest = 0; // min
    long long done = 0;
    for (import.First(); !import.Eof(); import.Next()) {
        const QDate d = import.AsDate(date);
        if (!d.isValid())
            RefuseBlankDate(import, langue);
        const long long minutes = d.toJulianDay() * 24 * 60 + MinutesOfTimeText(import.AsString(time));
        if (done > 0 && minutes > previous && (shortest == 0 || minutes - previous < shortest))
            shortest = minutes - previous;
        previous = minutes;
        if (days.empty() || days.back().date != d)
            days.push_back({ d });
        DayTotals& day = days.back();
        const double q = import.AsFloat(inflow);
        day.Q += q;
        day.cod += import.AsFloat(cod) * q;
        day.tkn += import.AsFloat(tkn) * q;
        day.tss += import.AsFloat(tss) * q;
        day.no3 += import.AsFloat(no3) * q;
        progress.ShowDone(++done, count);
    }
    if (shortest > 0)
        tstep = static_cast<double>(shortest) / 60.0;
    return days;
}

// The longest run of dry days that touches the warm season, at least `longest`.
int LongestSummerDrought(const std::vector<DayTotals>& days, int longest)
{
    int run = 0;
    QDate first;
    QDate last;
    const auto endRun = [&] {
        if (run > 0 && app::HasWarmDay(first, last))
            longest = std::max(longest, run);
        run = 0;
    };
    for (const DayTotals& day : days) {
        if (day.Q != 0) {
            endRun();
            continue;
        }
        if (run == 0)
            first = day.date;
        last = day.date;
        ++run;
    }
    endRun();
    return longest;
}

class DailyRows {
public:
    DailyRows(store::Table& mesJour, StepContext& context)
        : table_(mesJour)
        , context_(context)
        , date_(mesJour.CheckedFieldNo("DATEMES"))
        , inflow_(mesJour.CheckedFieldNo("INFLOW"))
        , cod_(mesJour.CheckedFieldNo("COD"))
        , tkn_(mesJour.CheckedFieldNo("TKN"))
        , tss_(mesJour.CheckedFieldNo("TSS"))
        , no3_(mesJour.CheckedFieldNo("NO3"))
    {
    }

    void Write(const DayTotals& day)
    {
        table_.Append();
        table_.SetDate(date_, day.date);
        table_.SetFloat(inflow_, day.Q);
        table_.SetFloat(cod_, day.cod);
        table_.SetFloat(tkn_, day.tkn);
        table_.SetFloat(tss_, day.tss);
        table_.SetFloat(no3_, day.no3);
        table_.Post();
        if (context_.log.IsEnabled())
            context_.log.Line(LogDate(day.date, context_.format) + QLatin1Char(' ')
                + LogNumber(day.Q, 2, 20, context_.format));
    }

private:
    store::Table& table_;
    StepContext& context_;
    int date_, inflow_, cod_, tkn_, tss_, no3_;
};

} // namespace

int MinutesOfTimeText(const QString& time)
{
    bool hoursRead = false;
    bool minutesRead = false;
    const int hours = time.mid(0, 2).toInt(&hoursRead);
    const int minutes = time.mid(3, 2).toInt(&minutesRead);
    return hoursRead && minutesRead ? hours * 60 + minutes : 0;
}

double TimeStepHours(const QString& t1, const QString& t2)
{
    int minutes = MinutesOfTimeText(t2) - MinutesOfTimeText(t1);
    if (t1 > t2)
        minutes += 24 * 60;
    return minutes / 60.0;
}

void BuildDailySeries(
    store::Table& import, store::Table& mesJour, double& tstep, int& Drought_days, StepContext& context)
{
    context.log.Line(QStringLiteral("Creating 1 day resolution"));
    context.progress.SetRange(0, 100);
    context.progress.SetPosition(0);
    ProgressSteps progress(context.progress);
    store::TableReplace replace(mesJour);

    const store::TableOrder order(import, QStringLiteral("PK"));
    const std::vector<DayTotals> days = SumDays(import, tstep, progress, context.langue);
    Drought_days = LongestSummerDrought(days, Drought_days);

    // The first date and the last are partial days: rows for the dates between them only.
    DailyRows rows(mesJour, context);
    for (std::size_t i = 1; i + 1 < days.size(); ++i) {
        rows.Write(days[i]);
        for (QDate missing = days[i].date.addDays(1); missing < days[i + 1].date;
             missing = missing.addDays(1))
            rows.Write({ missing });
    }
    replace.Commit();
}

} // namespace nimbel::intake
