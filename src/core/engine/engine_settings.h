#pragma once
// Everything one run of the sizing engine reads, copied in before the run: the run-wide
// settings of the application state, the engine constants of the parameter page, the current
// material and region rows, the performance coefficients, the design volume and the page mode.
// The engine reaches for nothing else, so runs can go side by side.

#include "core/app/engine_constants.h"
#include "core/language.h"
#include "core/network_kind.h"
#include "core/study_mode.h"

#include <QString>
#include <array>
#include <vector>

namespace nimbel::store {
class Table;
}

namespace nimbel::engine {

enum class Pollutant { TKN, COD, TSS, NO3 };

// "TKN", "COD", "TSS" or "NO3"; EInvalidOperation for any other code.
Pollutant PollutantFromCode(const QString& code);
QString PollutantCode(Pollutant pollutant);

// Engine constants of the parameter page, set when the page is made; the driver sets the
// run-dependent ones (A_min, A_max, run_total).
struct PageConstants {
    double A_Exf_Mult = 3.0; // -, multiplier of the shortcut-wetted area of the drainage layer
    double background_COD = 20.0; // mg/l, floor concentration of a COD run
    double background_TKN = 0.95; // mg/l
    double background_TSS = 8.0; // mg/l
    double background_NO3 = 1.0; // mg/l
    double grace_period = 6.0; // h, after an event start before moving averages count as peaks
    double theta_T = 8.228877; // degC, temperature scale of the nitrification rate
    double rho = 1.5; // t/m3, bulk density of the filter material
    double rho_admix = 0.9; // t/m3, bulk density of the admixed material
    double C_P_f1_initial = 0.0; // mg/l, pore concentration of f1 at the start of a run
    double C_P_f2_initial = 0.0; // mg/l, likewise for f2
    double Shortcut_limit = 50.0; // %, used by the solution search
    double Shortcut_iter = 0.05; // -, used by the solution search
    double A_min = 0.0; // m2, smallest area of the study
    double A_max = 0.0; // m2, largest area of the study
    int run_total = 0; // runs of an own-dataset study (progress text)
};

// The current MATERIAL row as the table stores it.
struct MaterialValues {
    int CODE = 0;
    QString NOM;
    double K1 = 0, K2 = 0, DI = 0; // -, -, 1 per 5 minutes
    double BMA1 = 0, BMA2 = 0, BMC1 = 0; // base material isotherm (BMC1 in mg/l)
    double AMA1 = 0, AMA2 = 0, AMC1 = 0; // admixed material isotherm (AMC1 in mg/l)
    double AMD = 0; // m, thickness of the admixed layer; 0 when there is none
    double NO3K1 = 0, NO3K2 = 0, NO3A1 = 0, NO3A2 = 0, NO3C1 = 0; // nitrate kinetics
};

// The current REGION row as the table stores it.
struct RegionValues {
    QString CODE;
    double CHAUD = 0, INTER = 0, FROID = 0; // -, season factors
    double TCHAUD = 0, TINTER = 0, TFROID = 0; // degC, water temperatures
    double MAXET = 0; // m/day
    std::array<double, 12> IEET {}; // mm/day, January to December
};

// One CODPERF row: JOUR and the five coefficients of each field suffix.
struct CodPerfRow {
    double JOUR = 0; // days
    // Index 0..3 by suffix "NOSS", "SHSS", "NOCS", "SHCS"; each C1, C2, N1, N2, K.
    std::array<std::array<double, 5>, 4> bySuffix {};
};

struct EngineSettings {
    // Run-wide settings of the application state.
    app::EngineConstants constants; // the engine constants of the program
    NetworkKind NetworkType = NetworkKind::SS;
    bool Debug = false;
    Language Langue = Language::French;

    PageConstants page;
    MaterialValues material;
    RegionValues region;
    std::vector<CodPerfRow> codPerf; // in ascending JOUR order
    double V_design = 0.0; // m3, the design-volume field of the page
    StudyMode mode = StudyMode::OwnDataset;
};

// The current record of MATERIAL, REGION; every row of CODPERF in its "PK" order (the table's
// cursor ends past its last row).
MaterialValues ReadMaterial(const store::Table& material);
RegionValues ReadRegion(const store::Table& region);
std::vector<CodPerfRow> ReadCodPerf(store::Table& codPerf);

} // namespace nimbel::engine
