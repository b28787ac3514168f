#include "core/micro/mip_fate.h"

#include <algorithm>

#include "core/engine/engine_errors.h"
#include "core/engine/field_rounding.h"
#include "core/engine/water_balance_run.h"
#include "core/micro/mip_parameters.h"
#include "core/progress.h"

namespace nimbel::micro {

namespace {

using engine::AsStoredN206;

// The state before the first step, from the first record in date order: the material in contact
// with its inflow and the mass it took up, shared with the held water of f1. The first step
// carries it on where it does not compute a value anew.
struct InitialState {
    double C_first = 0; // ug/L, total
    MipCompartment state; // f1
};

InitialState StartOfRun(const MipSeries& series, int n, const MipCoefficients& c, const MipRunSettings& e,
    bool combined, double V_D)
{
    InitialState i;
    const std::size_t first = series.byDate.front();
    const double Q0 = series.INFLOW[first];
    i.C_first = series.CMIP[static_cast<std::size_t>(n)][first];
    const double A_contact0 = Q0 * 60 / e.K * e.tstep;
    i.state.QMAT_u = c.rho_mat * A_contact0 * c.h_mat * 0.01;
    i.state.q_in = q_eq(c, i.C_first);
    double M0 = c.K1 * i.state.q_in * e.tstep * i.state.QMAT_u * 0.001;
    if (combined)
        M0 /= 2;
    // Like every exchange, the first one takes at most what the first inflow brings (mg): a
    // strongly sorbing substance would otherwise start the run with a negative concentration.
    M0 = std::min(M0, std::max(i.C_first * Q0, 0.0));
    i.state.MSTOCK = M0;
    if (Q0 + V_D != 0)
        i.state.CDISS = (i.C_first * Q0 - M0) / (Q0 + V_D);
    return i;
}

// The columns one record gets from a step of micropollutant `n`.
class RecordWriter {
public:
    RecordWriter(MipSeries& s, int n, bool combined)
        : s_(s)
        , n_(static_cast<std::size_t>(n))
        , combined_(combined)
    {
    }

    // Returns the two QMAT columns' sum as stored.
    double Write(std::size_t rec, const engine::WaterStep& w, const MipCompartment (&m)[2], double CTOT)
    {
        s_.VPF1[rec] = AsStoredN206(w.f1.V_P_new, "VPF1");
        s_.VDF1[rec] = AsStoredN206(w.f1.V_D_new, "VDF1");
        s_.VRETF1[rec] = AsStoredN206(w.f1.V_pond_new, "VRETF1");
        s_.VBASIN[rec] = AsStoredN206(w.V_basin_new, "VBASIN");
        s_.CTOT[n_][rec] = AsStoredN206(CTOT, "CTOT");
        double qmat = Compartment(rec, 0, m[0]);
        if (combined_) {
            s_.VPF2[rec] = AsStoredN206(w.f2.V_P_new, "VPF2");
            s_.VDF2[rec] = AsStoredN206(w.f2.V_D_new, "VDF2");
            s_.VRETF2[rec] = AsStoredN206(w.f2.V_pond_new, "VRETF2");
            qmat += Compartment(rec, 1, m[1]);
        }
        return qmat;
    }

private:
    double Compartment(std::size_t rec, std::size_t f, const MipCompartment& m)
    {
        s_.MSTOCK[n_][f][rec] = AsStoredN206(m.MSTOCK, "MSTOCK");
        s_.QMAT[n_][f][rec] = AsStoredN206(m.QMAT_u + m.QMAT_s, "QMAT");
        s_.CDISS[n_][f][rec] = AsStoredN206(m.CDISS, "CDISS");
        return s_.QMAT[n_][f][rec];
    }

    MipSeries& s_;
    std::size_t n_;
    bool combined_;
};

} // namespace

MipCoefficients CoefficientsOf(const TMip& mip)
{
    MipCoefficients c;
    c.Type = mip.Type;
    c.Iso = mip.Iso;
    c.K1 = mip.K1.Value;
    c.Kd = mip.Kd.Value;
    c.qm = mip.Qm.Value;
    c.KL = mip.KL.Value;
    c.Kf = mip.Kf.Value;
    c.n = mip.N.Value;
    c.kbio = mip.K.Value;
    c.Fp = mip.Fp;
    c.h_mat = mip.Math;
    c.rho_mat = mip.RhoMat;
    return c;
}

engine::MesureSeries WaterSeriesOf(const MipSeries& series)
{
    engine::MesureSeries water;
    for (const std::size_t rec : series.byDate)
        water.AppendRow(series.DATEMES[rec], series.INFLOW[rec], 0, 0, 0, 0, series.TIMEMES[rec]);
    return water;
}

engine::CompartmentWater EngineWater::Initial(const engine::Compartment& f)
{
    engine::CompartmentWater w;
    w.A = f.A;
    w.V_P = f.V_P;
    w.V_D = f.V_D;
    w.V_D_max = f.V_D_max;
    w.V_pond = f.V_pond;
    return w;
}

MipRunSettings MipRunSettingsOf(const engine::EngineSettings& settings)
{
    const app::EngineConstants& e = settings.constants;
    return { e.tstep, e.K, e.WetInflowThreshold, e.hD, e.por_F, e.h_ori_top };
}

MipFateOutcome RunMipFate(MipSeries& series, const engine::MesureSeries& water,
    const engine::EngineSettings& settings, double surface, const MipCoefficients& c, int n,
    ProgressSteps& progress, const MipStepObserver& observe)
{
    engine::RequireDivisor(settings.constants.K, "the infiltration rate K of the contact area");
    EngineWater source(settings, water, surface);
    return RunMipFate(series, source, MipRunSettingsOf(settings), c, n, progress, observe);
}

MipFateOutcome RunMipFate(MipSeries& series, MipWaterSource& source, const MipRunSettings& e,
    const MipCoefficients& c, int n, ProgressSteps& progress, const MipStepObserver& observe)
{
    MipFateOutcome outcome;
    MipEventList events;
    engine::RequireDivisor(e.K, "the infiltration rate K of the contact area");
    const bool combined = source.combined();
    const MipStepRules rules { { e.tstep, e.hD, e.por_F, e.h_ori_top }, e.WetInflowThreshold };
    const std::size_t rows = series.byDate.size();
    const auto showRow
        = [&](std::size_t r) { progress.ShowDone(static_cast<long long>(r), static_cast<long long>(rows)); };

    MipCompartment m[2];
    double C_first = 0;
    const engine::CompartmentWater f1 = source.InitialF1();
    const engine::CompartmentWater f2 = source.InitialF2();
    if (rows > 0) {
        const InitialState start = StartOfRun(series, n, c, e, combined, f1.V_D);
        C_first = start.C_first;
        m[0] = start.state;
    }
    double V_basin = source.InitialBasin(); // m3, before the next step
    // The ledger (mg): what the filter holds (both compartments' material and water, and the
    // particles it retained), what came in, what left and what biodegraded.
    double retained = 0;
    const auto held = [&](const MipHeldWater& water) {
        return MipHeldMass(m[0].MSTOCK, m[0].CDISS, water.f1) + MipHeldMass(m[1].MSTOCK, m[1].CDISS, water.f2)
            + retained;
    };
    const double heldAtStart = held({ f1.V_P + f1.V_D + f1.V_pond + V_basin, f2.V_P + f2.V_D + f2.V_pond });
    double heldAtEnd = heldAtStart;
    double massIn = 0, massOut = 0, degraded = 0;

    // Leading dry records are no step: their columns stay 0.
    std::size_t r = 0;
    for (; r < rows && series.INFLOW[series.byDate[r]] <= e.WetInflowThreshold; ++r)
        showRow(r);

    RecordWriter writer(series, n, combined);
    const MipColumn& inlet = series.CMIP[static_cast<std::size_t>(n)];
    double CTOT = 0;
    for (; r < rows; ++r) {
        showRow(r);
        const std::size_t rec = series.byDate[r];
        MipInflow in;
        in.V_rec = series.INFLOW[rec];
        in.C_in = inlet[rec];
        in.C_first = C_first;
        in.A_contact = in.V_rec * 60 / e.K * e.tstep; // before any pond merge
        const engine::WaterStep w = source.Step(r);
        if (w.new_event)
            events.StartEvent();

        const MipStepMasses masses = MipStep(c, rules, w, V_basin, in, combined, m);
        // Each orifice passes its compartment's water: the outlet is their flow-weighted mean.
        const double V_out = w.f1.V_out + w.f2.V_out;
        if (V_out > 0)
            CTOT = (m[0].CDISS * w.f1.V_out + m[1].CDISS * w.f2.V_out) / V_out;

        outcome.MipStock = m[0].MSTOCK + m[1].MSTOCK;
        events.AddStep(
            in.C_in, in.V_rec, CTOT, V_out, w.V_in + w.V_cc_in, series.DATEMES[rec], series.TIMEMES[rec]);
        outcome.MipQmat += writer.Write(rec, w, m, CTOT);
        massIn += masses.in;
        massOut += masses.out;
        degraded += masses.biodegraded;
        retained += masses.retained;
        heldAtEnd = held(HeldWaterAfter(w));
        if (observe)
            observe({ r, w, V_basin, in, m[0], m[1], masses, CTOT });
        V_basin = w.V_basin_new;
    }
    outcome.events = events.events();
    outcome.balance = { massIn / 1000, massOut / 1000, (heldAtEnd - heldAtStart) / 1000, degraded / 1000 };
    return outcome;
}

} // namespace nimbel::micro
