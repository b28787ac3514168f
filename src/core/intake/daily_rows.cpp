/*
 * Loads the daily table into a date-ordered vector in one pass, so that callers can step back and
 * forth by index and find their starting day by binary search.
 */
#include "core/intake/daily_rows.h"

#include "core/store/table_order.h"

#include <algorithm>

namespace nimbel::intake {

std::vector<DailyRow> ReadDailyRows(store::Table& mesJour)
{
    const store::TableOrder order(mesJour, QStringLiteral("PK"));
    const int date = mesJour.CheckedFieldNo("DATEMES");
    const int inflow = mesJour.CheckedFieldNo("INFLOW");
    const int tkn = mesJour.CheckedFieldNo("TKN");
    std::vector<DailyRow> rows;
    rows.reserve(mesJour.RecordCount());
    for (mesJour.First(); !mesJour.Eof(); mesJour.Next())
        rows.push_back({ mesJour.AsDate(date), mesJour.AsFloat(inflow), mesJour.AsFloat(tkn) });
    return rows;
}

std::size_t FirstRowFrom(const std::vector<DailyRow>& rows, const QDate& date)
{
    // Binary search, valid only while the rows are in ascending date order; a date missing from
    // the rows gives the next later one.
    const auto at = std::lower_bound(
        rows.begin(), rows.end(), date, [](const DailyRow& row, const QDate& d) { return row.date < d; });
    return static_cast<std::size_t>(at - rows.begin());
}

} // namespace nimbel::intake
