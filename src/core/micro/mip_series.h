#pragma once
// MESMIP.DBF in memory while a calculation runs: one array per field in record order, each value
// as the field stores it. The series is copied in from MESURE.DBF through the table (so the
// table's own orders give the date order and the order of the inflows), filled by the passes of
// the calculation, and written back to the table in one pass at the end.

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
// appended to MESMIP.DBF (open, empty) with its date, time and inflow and every other field 0;
// the returned series holds the same rows and the two orders read from MESMIP's tags. The bar
// moves over the rows of MESURE.DBF.
MipSeries CopyMesureToMesMip(store::Table& mesure, store::Table& mesmip, ProgressSteps& progress);

// Every field of every row of MESMIP.DBF rewritten from `series`, in one write; "PK" active after.
void WriteMesMip(store::Table& mesmip, const MipSeries& series);

} // namespace nimbel::micro
