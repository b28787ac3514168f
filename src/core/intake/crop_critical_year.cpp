// The critical year copied into MESURE.DBF, rotated so that the engine starts its walk at the end
// of the longest dry period, with the filter as dry as the year ever leaves it. A series logged at
// more than 6 minutes is split there into the rows the engine works on (worked_step.h).
#include "core/intake/critical_period.h"
#include "core/intake/worked_step.h"
#include "core/store/bulk_writes.h"
#include "core/store/table.h"
#include "core/store/table_order.h"

#include <array>
#include <cmath>

namespace nimbel::intake {

namespace {

constexpr std::array<const char*, 7> kSeriesFields { "DATEMES", "TIMEMES", "INFLOW", "COD", "TKN", "TSS",
    "NO3" };

class YearCopy {
public:
    YearCopy(store::Table& import, store::Table& mesure, const WorkedStep& step, ProgressSteps& progress)
        : import_(import)
        , mesure_(mesure)
        , progress_(progress)
        , rows_(step.rows)
        , loggedSeconds_(std::llround(step.logged * 3600))
    {
        for (std::size_t k = 0; k < kSeriesFields.size(); ++k) {
            from_[k] = import.CheckedFieldNo(kSeriesFields[k]);
            to_[k] = mesure.CheckedFieldNo(kSeriesFields[k]);
        }
    }

    // Appends the rows of IMPORT dated from `first` to `last`, in date and time order.
    void Copy(const QDate& first, const QDate& last)
    {
        if (!first.isValid() || first > last)
            return;
        import_.Seek(first.toString(QStringLiteral("yyyyMMdd")), true);
        QDate day;
        for (; !import_.Eof(); import_.Next()) {
            const QDate date = import_.AsDate(from_[0]);
            if (date > last)
                break;
            if (date != day) {
                day = date;
                progress_.Show(++days_);
            }
            if (rows_ > 1)
                AppendSplit(date);
            else
                AppendAsLogged(date);
        }
    }

private:
    void AppendAsLogged(const QDate& date)
    {
        mesure_.Append();
        mesure_.SetDate(to_[0], date);
        mesure_.SetString(to_[1], import_.AsString(from_[1]));
        for (std::size_t k = 2; k < kSeriesFields.size(); ++k)
            mesure_.SetFloat(to_[k], import_.AsFloat(from_[k]));
        mesure_.Post();
    }

    // The logged row as `rows_` rows: the volume shared out, the concentrations kept.
    void AppendSplit(const QDate& date)
    {
        const QString time = import_.AsString(from_[1]);
        const VolumeShares inflow = ShareVolume(import_.AsFloat(from_[2]), rows_);
        for (int j = 0; j < rows_; ++j) {
            const SplitInstant at = SplitRowInstant(date, time, j, loggedSeconds_, rows_);
            mesure_.Append();
            mesure_.SetDate(to_[0], at.date);
            mesure_.SetString(to_[1], at.time);
            mesure_.SetFloat(to_[2], j + 1 < rows_ ? inflow.each : inflow.last);
            for (std::size_t k = 3; k < kSeriesFields.size(); ++k)
                mesure_.SetFloat(to_[k], import_.AsFloat(from_[k]));
            mesure_.Post();
        }
    }

    store::Table& import_;
    store::Table& mesure_;
    ProgressSteps& progress_;
    std::array<int, kSeriesFields.size()> from_ {};
    std::array<int, kSeriesFields.size()> to_ {};
    int rows_; // rows written per logged row
    long long loggedSeconds_; // s, time step of the logged rows
    int days_ = 0;
};

} // namespace

void CropCriticalYear(store::Table& import, store::Table& mesure, const QDate& start, const QDate& end,
    const QDate& lastDryDay, StepContext& context, const WorkedStep& step)
{
    const auto& f = context.format;
    context.log.Line(QStringLiteral("Cropping worst year : from ") + LogDate(start, f)
        + QStringLiteral(" to ") + LogDate(end, f));
    if (step.Split()) {
        const double seconds = static_cast<double>(std::llround(step.logged * 3600));
        context.log.Line(QStringLiteral("Series logged every %1 minutes, worked at %2 minutes : %3 rows per "
                                        "logged row")
                             .arg(f.FloatToStr(seconds / 60), f.FloatToStr(seconds / step.rows / 60))
                             .arg(step.rows));
    }
    context.progress.SetRange(0, static_cast<int>(start.daysTo(end)));
    ProgressSteps progress(context.progress);
    store::TableReplace replace(mesure);
    const store::TableOrder order(import, QStringLiteral("PK"));
    YearCopy copy(import, mesure, step, progress);
    copy.Copy(lastDryDay, end);
    copy.Copy(start, lastDryDay.addDays(-1));
    replace.Commit();
}

} // namespace nimbel::intake
