// The fate model on the sizing engine's own water balance accounts for every gram at every step:
// separate and combined sewers, 6-minute and hourly rows, a metal and an organic substance, storms
// that fill the drainage layer, pond the filter and overflow the basin, and releases that the
// stored mass limits.
#include "core/micro/mip_fate.h"
#include "core/progress.h"

#include <QTime>
#include <gtest/gtest.h>

#include <cmath>

using namespace nimbel;
using namespace nimbel::micro;

namespace {

engine::EngineSettings Water(const QString& network, double tstep)
{
    engine::EngineSettings s;
    s.NetworkType = NetworkOfCode(network).value();
    app::EngineConstants& e = s.constants;
    e.tstep = tstep; // h
    e.hn = 0.6;
    e.hD = 0.3;
    e.K = 3.6;
    e.F_Limit_base = network == QLatin1String("CS") ? 0.072 : 0.18;
    e.h_max = 9.0;
    e.LongestDryPeriod = 10;
    e.A_ori_top_to_bottom = 0.5;
    s.region.CHAUD = s.region.INTER = s.region.FROID = 1;
    s.region.IEET.fill(4); // mm/day: the plants dry the drainage layers between storms
    return s;
}

// Sixty days of storms every 3.5 days, in rows of `tstep` hours: m3 per row, and an inlet
// concentration that falls as the flow grows, as the inlet law gives it.
MipSeries Storms(double tstep, double scale)
{
    MipSeries series;
    const int perHour = static_cast<int>(std::lround(1 / tstep));
    const int rows = 60 * 24 * perHour;
    const QDateTime start(QDate(2024, 5, 1), QTime(0, 0));
    for (int i = 0; i < rows; ++i) {
        const double hour = i * tstep;
        const double inStorm = std::fmod(hour, 84.0); // h into the 3.5-day cycle
        const int storm = static_cast<int>(hour / 84.0);
        const double peak = scale * (0.5 + (storm % 5) * 0.7); // m3/h
        const double rate = inStorm < 6 ? peak * std::sin(inStorm / 6 * 3.14159265358979) : 0.0;
        const QDateTime t = start.addSecs(static_cast<qint64>(std::lround(hour * 3600)));
        series.AppendRow(t.date(), t.time().toString(QStringLiteral("HH:mm:ss")), rate * tstep);
        const double C = rate > 0 ? 40 / (1 + rate) : 0; // ug/L
        for (int n = 0; n < 3; ++n)
            series.CMIP[static_cast<std::size_t>(n)].back() = C;
        series.byDate.push_back(static_cast<std::size_t>(i));
    }
    return series;
}

MipCoefficients Arsenic()
{
    MipCoefficients c;
    c.Iso = 0;
    c.Kd = 372;
    c.K1 = 0.0116;
    c.Fp = 30;
    c.h_mat = 50;
    c.rho_mat = 950;
    return c;
}

MipCoefficients Bisphenol()
{
    MipCoefficients c;
    c.Type = 1;
    c.Iso = 2;
    c.K1 = 0.0803;
    c.Kf = 6.07;
    c.n = 1.42;
    c.kbio = 0.296;
    c.Fp = 10;
    c.h_mat = 50;
    c.rho_mat = 950;
    return c;
}

struct Coverage {
    int ponded = 0, overflowing = 0, fullDrainage = 0, dry = 0;
    int limitedReleases = 0; // steps whose release emptied the stock
    double biodegraded = 0; // g
};

// Runs micropollutant 1 and checks every step's ledger on the engine's volumes; returns what the
// run went through.
Coverage CheckLedger(
    const QString& network, double tstep, const MipCoefficients& c, double surface, double scale)
{
    MipSeries series = Storms(tstep, scale);
    const engine::MesureSeries water = WaterSeriesOf(series);
    NoProgress none;
    ProgressSteps progress(none);
    Coverage seen;
    double retained = 0, heldStart = 0, stockBefore[2] = { 0, 0 };
    bool first = true;
    const MipFateOutcome run = RunMipFate(
        series, water, Water(network, tstep), surface, c, 0, progress, [&](const MipStepRecord& s) {
            const engine::WaterStep& w = s.water;
            retained += s.masses.retained;
            const double W1 = w.f1.V_P_new + w.f1.V_D_new + w.f1.V_pond_new + w.V_basin_new;
            const double W2 = w.f2.V_P_new + w.f2.V_D_new + w.f2.V_pond_new;
            const double heldEnd = s.f1.MSTOCK + s.f2.MSTOCK + s.f1.CDISS * W1 + s.f2.CDISS * W2 + retained;
            if (!first) {
                const double in = s.inflow.C_in * s.inflow.V_rec;
                ASSERT_NEAR(
                    heldStart + in, s.masses.out + heldEnd + s.masses.biodegraded, 1e-9 * (heldStart + in))
                    << network.toStdString() << " tstep " << tstep << " row " << s.row;
            }
            ASSERT_GE(s.f1.MSTOCK, 0);
            ASSERT_GE(s.f2.MSTOCK, 0);
            const double stock[2] = { s.f1.MSTOCK, s.f2.MSTOCK };
            for (int f = 0; f < 2; ++f)
                seen.limitedReleases += stockBefore[f] > 0 && stock[f] == 0 ? 1 : 0;
            seen.ponded += w.f1.V_pond_new > 0 ? 1 : 0;
            seen.overflowing += w.V_over > 0 ? 1 : 0;
            seen.fullDrainage += w.f1.V_D_new >= w.f1.V_D_max && w.f1.V_pond_new == 0 ? 1 : 0;
            seen.dry += w.V_in <= 0.05 ? 1 : 0;
            stockBefore[0] = s.f1.MSTOCK;
            stockBefore[1] = s.f2.MSTOCK;
            heldStart = heldEnd;
            first = false;
        });
    EXPECT_GT(run.balance.In, 0);
    EXPECT_NEAR(*run.balance.ErrorPercent(), 0, 1e-7) << network.toStdString() << " tstep " << tstep;
    if (c.Type != 1) {
        EXPECT_EQ(run.balance.Biodegraded, 0); // metals do not degrade
    }
    seen.biodegraded = run.balance.Biodegraded;
    return seen;
}

TEST(MipLedger, EveryStepClosesOnBothNetworksAtSixMinutesAndHourly)
{
    double degraded = 0;
    for (const char* network : { "SS", "CS" }) {
        for (const double tstep : { 0.1, 1.0 }) {
            for (const MipCoefficients& c : { Arsenic(), Bisphenol() }) {
                SCOPED_TRACE(
                    std::string(network) + " " + std::to_string(tstep) + " type " + std::to_string(c.Type));
                const Coverage seen = CheckLedger(QLatin1String(network), tstep, c, 10, 12);
                EXPECT_GT(seen.ponded, 0);
                EXPECT_GT(seen.fullDrainage, 0);
                EXPECT_GT(seen.overflowing, 0);
                EXPECT_GT(seen.dry, 0);
                degraded += seen.biodegraded;
            }
        }
    }
    EXPECT_GT(degraded, 0); // the organic substance degraded in dry weather, in the ledger
}

// A strongly sorbing substance takes up mass at a rich first record, then a dilute inflow asks for
// more than the material holds: the release stops at the stored mass, and the ledger still closes.
TEST(MipLedger, ReleasesLimitedByTheStockKeepTheLedgerClosed)
{
    MipCoefficients c = Arsenic();
    c.K1 = 0.5;
    c.Kd = 2000;
    int limited = 0;
    for (const char* network : { "SS", "CS" })
        limited += CheckLedger(QLatin1String(network), 0.1, c, 10, 12).limitedReleases;
    EXPECT_GT(limited, 0);
}

} // namespace
