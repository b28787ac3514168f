#pragma once
// The results of a fate calculation as the results page and the command-line program show them:
// per micropollutant, its boxes read from RESMIP.DBF and its row of the history grid.

#include "core/language.h"
#include "core/micro/mip_calculation.h"
#include "core/micro/mip_history.h"
#include "core/micro/mip_mass_balance.h"
#include "core/micro/mip_statistics.h"

#include <QString>
#include <array>
#include <vector>

namespace nimbel::store {
class Table;
}

namespace nimbel::micro {

struct MipParameters;

enum class MipBoxColumn { Inlet, Outlet, OutletPeak }; // CONCE, CONCS, CONCSMAX

// The box of micropollutant `n` (1 to 3) for one column: its rows of RESMIP.DBF (open) walked in
// the column's tag within the micropollutant; the table's order is restored afterwards.
MipBoxStatistics ReadMipBox(store::Table& resmip, int n, MipBoxColumn column, int percentile);

// The caption of a micropollutant: its other-substance name when one is typed, else the name
// of the substance chosen in its list.
QString MipName(const MipParameters& p, int group, Language langue);

struct MipResult {
    int n = 0; // 1 to 3
    QString name;
    MipBoxStatistics inlet, outlet; // event mean concentrations
    MipBoxStatistics outletPeak; // the events' highest outlet concentrations
    MipHistoryRow history;
    MipMassBalance balance;
};

// One result per micropollutant of the calculation, from RESMIP.DBF and the summary values and
// mass balances the calculation returned.
std::vector<MipResult> ReadMipResults(
    store::Table& resmip, const MipParameters& p, const MipCalculationResult& run, Language langue);

} // namespace nimbel::micro
