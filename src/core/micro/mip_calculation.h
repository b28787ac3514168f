#pragma once
// "Next" of the micropollutant page as a core routine: the entries saved and checked, the series
// copied into MESMIP with its reference flows and inlet concentrations, each micropollutant's
// fate run with its event rows in RESMIP, and the summary values returned with the outcome.
// The page (or the command-line program) shows the results afterwards.

#include "core/micro/mip_mass_balance.h"

#include <QString>
#include <array>

namespace nimbel {
class Progress;
}
namespace nimbel::app {
struct RunEnvironment;
}
namespace nimbel::tables {
class DataFolder;
}
namespace nimbel::calc {
struct StudyRecord;
}

namespace nimbel::micro {

class MipTables;
struct MipParameters;

struct MipCalculationResult {
    // With nothing run, the entry the user must change (in the user's language); empty when the
    // results are ready.
    QString problem;
    // Summaries of the fate runs, micropollutant n at index n - 1 (0 for those not run).
    std::array<double, 3> MipStock {}; // mass stored on the material at the end of the run
    std::array<double, 3> MipQmat {}; // kg, material in contact, summed over the run's steps
    MipMassBalances balances {}; // the mass balance of each micropollutant run (the others all 0)
};

// Runs the calculation on the data folder's MESURE.DBF as the sizing study `study` left it, with
// the water settings of that study (its run constants, network type and its region row of
// REGION.DBF). The entries are kept in the environment's settings file; nothing else of the
// program is read. Errors of the tables
// or the model are thrown; the tables keep what was written up to then. A cancel request on
// `progress` is heeded between the passes and between the micropollutants: EAbort, both tables
// left empty.
MipCalculationResult RunMipCalculation(const app::RunEnvironment& environment, tables::DataFolder& folder,
    const calc::StudyRecord& study, MipTables& tables, const MipParameters& p, Progress& progress);

} // namespace nimbel::micro
