// The critical year copied into MESURE.DBF, rotated so that the engine starts its walk at the end
// of the longest dry period, with the filter as dry as the year ever leaves it.
#include "core/intake/critical_period.h"
#include "core/store/bulk_writes.h"
#include "core/store/table.h"
#include "core/store/table_order.h"

#include <array>

namespace nimbel::intake {

namespace {

constexpr std::array<const char*, 7> kSeriesFields { "DATEMES", "TIMEMES", "INFLOW", "COD", "TKN", "TSS",
    "NO3" };

class YearCopy {
public:
    YearCopy(store::Table& import, store::Table& mesure, ProgressSteps& progress)
        : import_(import)
        , mesure_(mesure)
        , progress_(progress)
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
            mesure_.Append();
            mesure_.SetDate(to_[0], date);
            mesure_.SetString(to_[1], import_.AsString(from_[1]));
            for (std::size_t k = 2; k < kSeriesFields.size(); ++k)
                mesure_.SetFloat(to_[k], import_.AsFloat(from_[k]));
            mesure_.Post();
        }
    }

private:
    store::Table& import_;
    store::Table& mesure_;
    ProgressSteps& progress_;
    std::array<int, kSeriesFields.size()> from_ {};
    std::array<int, kSeriesFields.size()> to_ {};
    int days_ = 0;
};

} // namespace

void CropCriticalYear(store::Table& import, store::Table& mesure, const QDate& start, const QDate& end,
    const QDate& lastDryDay, StepContext& context)
{
    const auto& f = context.format;
    context.log.Line(QStringLiteral("Cropping worst year : from ") + LogDate(start, f)
        + QStringLiteral(" to ") + LogDate(end, f));
    context.progress.SetRange(0, static_cast<int>(start.daysTo(end)));
    ProgressSteps progress(context.progress);
    store::TableReplace replace(mesure);
    const store::TableOrder order(import, QStringLiteral("PK"));
    YearCopy copy(import, mesure, progress);
    copy.Copy(lastDryDay, end);
    copy.Copy(start, lastDryDay.addDays(-1));
    replace.Commit();
}

} // namespace nimbel::intake
