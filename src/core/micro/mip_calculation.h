#pragma once
// "Next" of the micropollutant page as a core routine: the entries saved and checked, the series
// copied into MESMIP with its reference flows and inlet concentrations, each micropollutant's
// fate run with its event rows in RESMIP, and the summary values left in the application state.
// The page (or the command-line program) shows the results afterwards.

#include "core/micro/mip_mass_balance.h"

#include <QString>

namespace nimbel {
class Progress;
}
namespace nimbel::app {
class TDM;
}

namespace nimbel::micro {

class MipTables;
struct MipParameters;

// Runs the calculation on MESURE.DBF as the last sizing study left it, the project's region row
// current. Returns an empty text when the results are ready, or else, with nothing run, the
// entry the user must change (in the user's language). Errors of the tables or the model are
// thrown; the tables keep what was written up to then. `balances`, when given, receives the mass
// balance of each micropollutant run (the others all 0).
QString RunMipCalculation(app::TDM& dm, MipTables& tables, const MipParameters& p, Progress& progress,
    MipMassBalances* balances = nullptr);

} // namespace nimbel::micro
