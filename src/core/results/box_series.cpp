/*
 * Walks a table of days or events, keeps the rows that qualify and reduces one field to the five
 * values of a box chart. The window box is computed during the walk from the extremes and the
 * mean. The other two collect their values and pass them to RankSummary, which does not sort, so
 * the tag walked must already deliver them in ascending order. Scoped objects put back the table's
 * order and range on every way out.
 */
#include "core/results/box_series.h"

#include "core/app/rounding.h"
#include "core/store/table.h"
#include "core/store/table_order.h"

#include <algorithm>
#include <vector>

namespace nimbel::results {

namespace {

// The six decimals of the N 20.6 fields the compared values come from.
constexpr int kFieldDecimals = 6;

// Both forms are eight characters long, and year, month, day makes text order the same as date
// order, as a key range needs.
QString DateKey(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString(8, QLatin1Char(' '));
}

// A range set on a table for the length of a walk.
class TableScope {
public:
    TableScope(store::Table& table, const QString& low, const QString& high)
        : table_(table)
    {
        table_.SetScope(low, high);
    }
    ~TableScope() { table_.ClearScope(); }
    TableScope(const TableScope&) = delete;
    TableScope& operator=(const TableScope&) = delete;

private:
    store::Table& table_;
};

} // namespace

std::optional<BoxSummary> AddWindowBox(
    store::Table& mesJour, const intake::HighestLoadWindow& window, const QString& field)
{
    if (!window.Begin.isValid())
        return std::nullopt;
    const store::TableOrder order(mesJour, QStringLiteral("PK"));
    // Declared after the order on purpose: destructors run in reverse, so the range is cleared
    // while PK is still active and only then does the earlier order return.
    const TableScope scope(mesJour, DateKey(window.Begin), DateKey(window.End));
    const int column = mesJour.CheckedFieldNo(field.toStdString());
    double minimum = 0;
    double maximum = 0;
    BoxSummary box;
    for (mesJour.First(); !mesJour.Eof(); mesJour.Next()) {
        const double value = mesJour.AsFloat(column);
        // The first row replaces the initial 0, which would otherwise win over positive loads: 3
        // then 5 gives 3, not 0.
        minimum = box.Count == 0 ? value : std::min(minimum, value);
        maximum = std::max(maximum, value);
        box.Sum += value;
        ++box.Count;
    }
    if (box.Count == 0)
        return std::nullopt;
    const double mean = box.Sum / box.Count;
    box.Minimum = minimum;
    // The mean stands in for the median and both quartiles: loads of 2, 3 and 10 g give the box 2,
    // 5, 5, 5, 10.
    box.LowerQuartile = mean;
    box.Median = mean;
    box.UpperQuartile = mean;
    box.Maximum = maximum;
    return box;
}

double WetDayInflow(double wetInflowThreshold)
{
    return app::RoundTo(24 * wetInflowThreshold, kFieldDecimals);
}

BoxSummary AddValueBox(store::Table& mesJour, const QString& field, const QString& tag,
    double wetInflowThreshold, const std::optional<DayRange>& year)
{
    const bool yearKnown = year && year->start.isValid() && year->end.isValid();
    const double wetDay = WetDayInflow(wetInflowThreshold);
    // The tag must sort by the field being collected; any other would give RankSummary values
    // whose ranks mean nothing.
    const store::TableOrder order(mesJour, tag);
    const int column = mesJour.CheckedFieldNo(field.toStdString());
    const int inflow = mesJour.CheckedFieldNo("INFLOW");
    const int date = mesJour.CheckedFieldNo("DATEMES");
    std::vector<double> selected;
    for (mesJour.First(); !mesJour.Eof(); mesJour.Next()) {
        if (mesJour.AsFloat(inflow) < wetDay)
            continue;
        if (year) {
            const QDate day = mesJour.AsDate(date);
            // A year with an unknown date rejects every day, whereas no year at all keeps the
            // whole series.
            if (!yearKnown || day < year->start || day > year->end)
                continue;
        }
        selected.push_back(mesJour.AsFloat(column));
    }
    return RankSummary(selected);
}

BoxSummary AddEventVolumeBox(store::Table& evInf, double V_design, bool withinDesign)
{
    // Rounded like the stored volumes, so that an event of exactly the design volume is not lost
    // to a binary remainder.
    const double limit = app::RoundTo(V_design, kFieldDecimals);
    const store::TableOrder order(evInf, QStringLiteral("PK"));
    const int inflow = evInf.CheckedFieldNo("INFLOW");
    std::vector<double> selected;
    for (evInf.First(); !evInf.Eof(); evInf.Next()) {
        const double volume = evInf.AsFloat(inflow);
        if (!withinDesign || volume <= limit)
            selected.push_back(volume);
    }
    // RankSummary would leave the five values absent for an empty list; explicit zeros make
    // Complete() true.
    if (selected.empty()) {
        BoxSummary zero;
        zero.Minimum = zero.LowerQuartile = zero.Median = zero.UpperQuartile = zero.Maximum = 0.0;
        return zero;
    }
    return RankSummary(selected);
}

} // namespace nimbel::results
