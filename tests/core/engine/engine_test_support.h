#pragma once
// Settings and small series for the engine tests, built from the values the parameter page and
// the driver give (not from the engine's own code), and the bridge to the reference model.

#include "core/engine/engine_settings.h"
#include "core/engine/mesure_series.h"
#include "core/engine/run_result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace nimbel::test {

// The run constants of the driver for a network type ("SS" or "CS"): hn 0.6 (COD threshold 90),
// hD 0.3, F_Limit_base 0.18 or 0.072, h_max 9, K 3.6; hourly steps; 10 dry days before.
engine::EngineSettings DriverSettings(const QString& network = QStringLiteral("SS"));

// The four reference materials (code 1 coarse sand, 2..4 sand with 7, 12, 18 cm zeolite), the
// climate region "1" and the three CODPERF rows, as the reference tables hold them.
engine::MaterialValues ReferenceMaterial(int code);
engine::RegionValues ReferenceRegion();
std::vector<engine::CodPerfRow> ReferenceCodPerf();

// One row of a hand-made series.
struct Row {
    double inflow; // m3
    double cod = 60, tkn = 6, tss = 120, no3 = 2; // mg/l
};

// Rows from `start` in steps of `tstepHours`, from 00:00:00.
engine::MesureSeries MakeSeries(
    const std::vector<Row>& rows, QDate start = QDate(2023, 6, 1), double tstepHours = 1.0);

// A storm series that meets ponds, the cross connection, the basin, shortcut steps, evapo-
// transpiration and several events: `rows` hourly rows scaled by `scale`.
std::vector<Row> StormRows(int rows, double scale);

// The reference model's view of a run, computed by reference_model.py (Python 3). Empty
// `log` with `skipped` set when Python is missing.
struct ReferenceRun {
    bool skipped = false;
    QString error;
    QStringList log;
    double real_peak_ma_cc = 0, real_peak_ma_flux = 0, peak = 0, F_in_tot = 0;
    double continuity_error_percent = 0; // %
    int events = 0;
    engine::NitrogenColumns columns; // "TKN" runs
};

ReferenceRun RunReferenceModel(const engine::EngineSettings& settings, const engine::MesureSeries& series,
    const QString& label, const QString& pollutant, double An, int run_index, double peakBefore,
    const engine::NitrogenColumns& columnsIn);

} // namespace nimbel::test
