#pragma once
// MESMIP.DBF in memory while a calculation runs: one array per field in record order, each value
// as the field stores it. The rows are copied in from MESURE.DBF, filled by the passes of the
// calculation and appended to the emptied table in one write at the end, so that a year of
// 6-minute steps is formatted and written once rather than at every pass.

#include <QDate>
#include <QString>

#include <array>
#include <cstddef>
#include <vector>

namespace nimbel {
class ProgressSteps;
}
namespace nimbel::store {
class Table;
}

namespace nimbel::micro {

// Columns of one compartment (index 0 F1, 1 F2) or one micropollutant (index 0 to 2).
using MipColumn = std::vector<double>;
using MipCompartmentColumns = std::array<MipColumn, 2>;

struct MipSeries {
    std::vector<QDate> DATEMES;
    std::vector<QString> TIMEMES;
    MipColumn INFLOW;
    MipColumn VAL, FREQ;
    std::array<MipColumn, 3> CMIP, CDMIP;
    MipColumn VPF1, VDF1, VRETF1, VBASIN, VPF2, VDF2, VRETF2;
    std::array<MipCompartmentColumns, 3> MSTOCK, QMAT, CDISS;
    std::array<MipColumn, 3> CTOT;

    // Record indices in the date order of the table ("PK": by date, one day's steps as appended).
    std::vector<std::size_t> byDate;
    // Record indices of the non-zero inflows, largest first, as the table's "INF" order gives them.
    std::vector<std::size_t> byInflow;

    std::size_t size() const { return INFLOW.size(); }
    // A row of the copy: date, time and inflow, every other column 0.
    void AppendRow(const QDate& date, const QString& time, double inflow);
};

// Step 1 of a calculation: every row of MESURE.DBF (open), first to last in its current order,
// with its date, time and inflow (as MESMIP's fields hold them) and every other column 0, and
// the two orders of MESMIP's tags for those rows. The bar moves over the rows.
MipSeries CopyMesure(store::Table& mesure, ProgressSteps& progress);

// The orders of MESMIP's tags over rows in record order: "PK" by date, the steps of one day in
// record order; "INF" the non-zero inflows, largest first, equal inflows from the last record
// back, as the descending tag walks its entries.
std::vector<std::size_t> DateOrder(const std::vector<QDate>& dates);
std::vector<std::size_t> InflowOrder(const MipColumn& inflows);

// Every row of `series` appended to MESMIP.DBF (open, empty) in one write; "PK" active after.
void AppendMesMip(store::Table& mesmip, const MipSeries& series);

} // namespace nimbel::micro
