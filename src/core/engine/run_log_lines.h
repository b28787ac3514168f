#pragma once
// The run log of one run: its inputs, derived values and results, one line each, numbers in
// fixed notation with six decimals and the program's decimal comma, whole numbers in decimal.
// The lines are made as a list, so runs made side by side can be written in their study order.

#include "core/app/program_format.h"
#include "core/engine/engine_settings.h"
#include "core/engine/run_result.h"

#include <QStringList>

namespace nimbel::engine {

// Name of the pollutant's peak field in the log: "NH4_N_peak_cc" for "TKN", "COD_peak_cc"...
QString PeakFieldName(Pollutant pollutant);

// The lines of `result`, in their order; `peakField` is the pollutant's peak field after the
// run (mg/l).
QStringList RunLogLines(const RunResult& result, const EngineSettings& settings, double peakField,
    const app::ProgramFormat& format = app::ProgramFormat::Program());

} // namespace nimbel::engine
