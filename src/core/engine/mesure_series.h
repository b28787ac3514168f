#pragma once
// The critical year of MESURE.DBF in memory: one array per field, in the table's record order,
// each value as the table stores it. Loaded once and shared, read-only, by every run of a study.

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

namespace nimbel::store {
class Table;
}

namespace nimbel::engine {

// The four working columns that a "TKN" run writes and an "NO3" run reads, one value per row
// (g), rounded as the N 20.6 fields store them.
struct NitrogenColumns {
    std::vector<double> TKNNO3F1; // mass nitrified in f1 during the step
    std::vector<double> TKNNO3F2; // likewise f2
    std::vector<double> VDREMTOTF1; // mass lost by the drainage layer of f1 (0 or negative)
    std::vector<double> VDREMTOTF2; // likewise f2

    std::size_t size() const { return TKNNO3F1.size(); }
    bool operator==(const NitrogenColumns&) const = default;
};

struct MesureSeries {
    std::vector<QDate> DATEMES;
    std::vector<QString> TIMEMES; // "hh:mm:ss"; read only to say when a step diverged
    std::vector<double> INFLOW; // m3 entering the filter during the row's step
    std::vector<double> COD, TKN, TSS, NO3; // mg/l
    NitrogenColumns nitrogen;

    // Derived from DATEMES when loading, so the time step reads no text: the month 1..12 (0 for
    // an empty date) and the season 0 "CHAUD", 1 "INTER", 2 "FROID".
    std::vector<std::uint8_t> month;
    std::vector<std::uint8_t> season;

    std::size_t size() const { return INFLOW.size(); }
    // Appends one row; the four nitrogen columns start at 0.
    void AppendRow(const QDate& date, double inflow, double cod, double tkn, double tss, double no3,
        const QString& time = QString());
};

// Season index of a date as SeasonOfDate names it: 0 "CHAUD", 1 "INTER", 2 "FROID".
std::uint8_t SeasonIndex(const QDate& date);

// Every row of MESURE.DBF (open) in record order. The cursor is left on the first row.
MesureSeries LoadMesureSeries(store::Table& mesure);

// The four working columns of every row of MESURE.DBF (open), in record order.
NitrogenColumns LoadNitrogenColumns(store::Table& mesure);

// Writes the four columns into every row of MESURE.DBF in record order (edit, set, post), as a
// "TKN" run leaves them: its leading dry rows and every simulated row. EInvalidOperation when
// the table and the columns differ in length. The cursor is left on the first row.
void WriteNitrogenColumns(store::Table& mesure, const NitrogenColumns& columns);

} // namespace nimbel::engine
