#pragma once
// A synthetic leap year of 6-minute rows and the settings of a typical run, shared by the
// benchmarks of the engine and of the study.

#include "core/engine/engine_settings.h"
#include "core/engine/mesure_series.h"

#include <QDateTime>
#include <cmath>
#include <cstdint>

namespace nimbel::bench {

using namespace nimbel::engine;

// Storms of a few hours at irregular intervals, with their concentrations, from a fixed
// pseudo-random sequence so every run of the benchmark sees the same year.
inline MesureSeries SyntheticYear()
{
    MesureSeries s;
    std::uint64_t state = 0x2024;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0; // [0, 1)
    };
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
    int stormLeft = 0;
    double stormPeak = 0;
    for (int i = 0; i < 87840; ++i) {
        if (stormLeft == 0 && next() < 0.004) {
            stormLeft = 10 + static_cast<int>(next() * 60); // 1 to 7 hours
            stormPeak = 0.5 + next() * 6.0; // m3 per 6 minutes
        }
        double inflow = 0.0;
        if (stormLeft > 0) {
            inflow = stormPeak * (0.3 + 0.7 * std::sin(3.14159 * stormLeft / 70.0));
            --stormLeft;
        }
        const double wave = 0.7 + 0.6 * next();
        s.AppendRow(
            start.addSecs(360LL * i).date(), inflow, 90.0 * wave, 6.0 * wave, 150.0 * wave, 2.0 * wave);
    }
    return s;
}

inline const MesureSeries& Year()
{
    static const MesureSeries year = SyntheticYear();
    return year;
}

inline EngineSettings Settings(const char* network)
{
    EngineSettings s;
    s.NetworkType = NetworkOfCode(QLatin1String(network)).value();
    s.constants.hn = 0.6;
    s.constants.hD = 0.35;
    s.constants.F_Limit_base = s.NetworkType == NetworkKind::CS ? 0.072 : 0.18;
    s.constants.h_max = 9.0;
    s.constants.K = 3.6;
    s.constants.tstep = 0.1;
    s.constants.LongestDryPeriod = 12.0;
    s.constants.A_ori_top_to_bottom = 0.5;
    s.material = { 2, QStringLiteral("Sand with 7cm zeolite"), 1.0, 0.05, 0.000771, 7.5, 3.0, 0.6, 113.25,
        39.5, 3.1, 0.07, 1.0, 0.5, 0.01, 0.01, 0.01 };
    s.region.CODE = QStringLiteral("3");
    s.region.CHAUD = 1.0;
    s.region.INTER = 0.54;
    s.region.FROID = 0.214;
    s.region.TCHAUD = 18.72;
    s.region.TINTER = 10.56;
    s.region.TFROID = 2.58;
    s.region.IEET = { 0.82, 0.39, 0.88, 1.25, 2.05, 2.26, 3.33, 3.1, 1.75, 1.48, 1.46, 1.3 };
    for (const double jour : { 7.0, 25.0, 365.0 }) {
        CodPerfRow row;
        row.JOUR = jour;
        for (std::size_t suffix = 0; suffix < 4; ++suffix)
            row.bySuffix[suffix]
                = { 24.0, 250.0, suffix % 2 ? 0.905 : 0.81, suffix % 2 ? 0.995 : 0.99, 24.0 };
        s.codPerf.push_back(row);
    }
    s.V_design = 1140.0;
    s.Debug = true;
    return s;
}

} // namespace nimbel::bench
