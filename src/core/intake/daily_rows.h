#pragma once
// The daily series of MESJOUR in date order, read once by each step of the critical period.

#include <QDate>

#include <vector>

namespace nimbel::store {
class Table;
}

namespace nimbel::intake {

struct DailyRow {
    QDate date;
    double inflow = 0; // m3 over the day
    double tkn = 0; // g of NH4-N over the day
};

std::vector<DailyRow> ReadDailyRows(store::Table& mesJour);

// Index of the first row dated on or after `date`; rows.size() when there is none.
std::size_t FirstRowFrom(const std::vector<DailyRow>& rows, const QDate& date);

} // namespace nimbel::intake
