#include "core/micro/mip_fate.h"

#include "core/app/program_format.h"
#include "core/engine/engine_errors.h"
#include "core/engine/field_rounding.h"
#include "core/engine/water_balance_run.h"
#include "core/exceptions.h"
#include "core/micro/mip_parameters.h"
#include "core/progress.h"

#include <cmath>

namespace nimbel::micro {

namespace {

using engine::AsStoredN206;

// A number field N 20.6 holds less than 10^12 in magnitude when the value is negative (the sign
// takes a digit's place), 10^13 otherwise.
constexpr double FieldLimit = 1e12;

// The coefficients of the exchange as the user entered them, the ones the isotherm uses.
QString CoefficientsText(const MipCoefficients& c, int langue)
{
    const app::ProgramFormat f = app::ProgramFormat::Program();
    QStringList parts { QStringLiteral("K1 = %1 l/min").arg(f.FloatToStr(c.K1)) };
    if (c.Iso == Langmuir)
        parts << QStringLiteral("qm = %1 mg/g").arg(f.FloatToStr(c.qm))
              << QStringLiteral("KL = %1 L/mg").arg(f.FloatToStr(c.KL));
    else if (c.Iso == Freundlich)
        parts << QStringLiteral("Kf = %1").arg(f.FloatToStr(c.Kf))
              << QStringLiteral("n = %1").arg(f.FloatToStr(c.n));
    else
        parts << QStringLiteral("Kd = %1 L/g").arg(f.FloatToStr(c.Kd));
    parts << (langue == 1 ? QStringLiteral("height %1 cm") : QStringLiteral("hauteur %1 cm")).arg(c.h_mat);
    return parts.join(QStringLiteral(", "));
}

// The explicit exchange overshoots when the material in contact can take up far more than the
// water holds (strong sorption on a ponded filter): the values then swing with a growing
// amplitude until no field can hold them. The run stops there with what to change, instead of
// writing the swing or failing on a field.
void RequireHeld(const MipCompartment& m, double CTOT, int n, const MipCoefficients& c, const QDate& date,
    const QString& time, int langue)
{
    for (const double v : { m.MSTOCK, m.CDISS, m.QMAT_u + m.QMAT_s, CTOT }) {
        if (std::fabs(v) < FieldLimit)
            continue;
        const QString when = date.toString(QStringLiteral("dd/MM/yyyy"));
        throw EInvalidOperation(
            (langue == 1 ? QStringLiteral(
                 "Micropollutant %1: its coefficients (%4) make the fate calculation diverge "
                 "on %2 at %3: the sorption exchange of a step exceeds what the water holds. "
                 "Lower the adsorption kinetics K1, the isotherm coefficient or the height of "
                 "absorbent material of this micropollutant.")
                         : QStringLiteral(
                             "Micropolluant %1 : ses coefficients (%4) font diverger le calcul du devenir "
                             "le %2 à %3 : l'échange de sorption d'un pas dépasse ce que l'eau contient. "
                             "Diminuez la cinétique d'adsorption K1, le coefficient de l'isotherme ou la "
                             "hauteur de matériau absorbant de ce micropolluant."))
                .arg(n + 1)
                .arg(when, time, CoefficientsText(c, langue)));
    }
}

MipWater WaterOf(const engine::CompartmentWater& f, double Q, double A_contact, double V_basin_new)
{
    MipWater w;
    w.A = f.A;
    w.A_contact = A_contact;
    w.Q = Q;
    w.V_P = f.V_P;
    w.V_P_new = f.V_P_new;
    w.V_D = f.V_D;
    w.V_D_new = f.V_D_new;
    w.V_D_max = f.V_D_max;
    w.V_pond_new = f.V_pond_new;
    w.V_basin_new = V_basin_new;
    return w;
}

// The state before the first step, from the first record in date order: the material in contact
// with its inflow (a working value) and the mass it took up, shared with the held water of f1.
struct InitialState {
    double C_first = 0;
    MipCompartment state; // f1
    double QMAT_u = 0; // f1's working value
};

InitialState StartOfRun(const MipSeries& series, int n, const MipCoefficients& c, const MipRunSettings& e,
    bool combined, double V_D)
{
    InitialState i;
    const std::size_t first = series.byDate.front();
    const double Q0 = series.INFLOW[first];
    i.C_first = series.CMIP[static_cast<std::size_t>(n)][first];
    const double A_contact0 = Q0 * 60 / e.K * e.tstep;
    i.QMAT_u = c.rho_mat * A_contact0 * c.h_mat * 0.01;
    i.state.q_in = q_eq(c, i.C_first);
    double M0 = c.K1 * i.state.q_in * e.tstep * i.QMAT_u * 0.001;
    if (combined)
        M0 /= 2;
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
        water.AppendRow(series.DATEMES[rec], series.INFLOW[rec], 0, 0, 0, 0);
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
    const app::EngineConstants& e = settings.tdm;
    return { e.tstep, e.K, e.WetInflowThreshold, e.hD, e.por_F, e.h_ori_top, settings.Langue };
}

MipFateOutcome RunMipFate(MipSeries& series, const engine::MesureSeries& water,
    const engine::EngineSettings& settings, double surface, const MipCoefficients& c, int n,
    ProgressSteps& progress)
{
    engine::RequireDivisor(settings.tdm.K, "the infiltration rate K of the contact area");
    EngineWater source(settings, water, surface);
    return RunMipFate(series, source, MipRunSettingsOf(settings), c, n, progress);
}

MipFateOutcome RunMipFate(MipSeries& series, MipWaterSource& source, const MipRunSettings& e,
    const MipCoefficients& c, int n, ProgressSteps& progress)
{
    MipFateOutcome outcome;
    MipEventList events;
    engine::RequireDivisor(e.K, "the infiltration rate K of the contact area");
    const bool combined = source.combined();
    const MipStepSettings stepSettings { e.tstep, e.hD, e.por_F, e.h_ori_top };
    const std::size_t rows = series.byDate.size();
    const auto showRow
        = [&](std::size_t r) { progress.ShowDone(static_cast<long long>(r), static_cast<long long>(rows)); };

    MipCompartment state[2];
    MipCompartment working[2];
    double C_first = 0;
    const engine::CompartmentWater f1 = source.InitialF1();
    const engine::CompartmentWater f2 = source.InitialF2();
    if (rows > 0) {
        const InitialState start = StartOfRun(series, n, c, e, combined, f1.V_D);
        C_first = start.C_first;
        state[0] = start.state;
        working[0].QMAT_u = start.QMAT_u;
    }
    // Mass held by the filter (mg): both compartments' material and water, and the basin, whose
    // water the model gives no concentration of its own, taken at compartment 1's, where the
    // inflow arrives.
    const auto held = [](const MipCompartment(&m)[2], double water1, double water2, double basin) {
        return MipHeldMass(m[0].MSTOCK, m[0].CDISS, water1 + basin)
            + MipHeldMass(m[1].MSTOCK, m[1].CDISS, water2);
    };
    const double heldAtStart
        = held(state, f1.V_P + f1.V_D + f1.V_pond, f2.V_P + f2.V_D + f2.V_pond, source.InitialBasin());
    double heldAtEnd = heldAtStart;
    double massIn = 0, massOut = 0, degraded = 0; // mg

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
        const double C_in = inlet[rec];
        const double A_contact = series.INFLOW[rec] * 60 / e.K * e.tstep; // before any pond merge
        const engine::WaterStep w = source.Step(r);
        if (w.new_event)
            events.StartEvent();

        if (w.V_in > e.WetInflowThreshold) {
            if (!combined || w.f1.Grew())
                MipWetStep(c, stepSettings, WaterOf(w.f1, w.V_in, A_contact, w.V_basin_new), C_in, C_first,
                    state[0], working[0]);
            if (combined && w.f2.Grew())
                MipWetStep(c, stepSettings, WaterOf(w.f2, w.V_cc_in, A_contact, w.V_basin_new), C_in, C_first,
                    state[1], working[1]);
        } else {
            degraded += MipDryStep(c, stepSettings, state[0], working[0]);
            if (combined && w.V_cc_in == 0)
                degraded += MipDryStep(c, stepSettings, state[1], working[1]);
        }

        outcome.MipStock = working[0].MSTOCK + working[1].MSTOCK;
        const double V_out = w.f1.V_out + w.f2.V_out;
        if (V_out > 0)
            CTOT = (working[0].C_out * w.f1.V_out + working[1].C_out * w.f2.V_out) / V_out;
        for (const MipCompartment& m : working)
            RequireHeld(m, CTOT, n, c, series.DATEMES[rec], series.TIMEMES[rec], e.Langue);
        events.AddStep(C_in, CTOT, w.V_in + w.V_cc_in, series.DATEMES[rec], series.TIMEMES[rec]);
        outcome.MipQmat += writer.Write(rec, w, working, CTOT);
        massIn += C_in * series.INFLOW[rec];
        massOut += CTOT * (V_out + w.V_over);
        heldAtEnd = held(working, w.f1.V_P_new + w.f1.V_D_new + w.f1.V_pond_new,
            w.f2.V_P_new + w.f2.V_D_new + w.f2.V_pond_new, w.V_basin_new);
        state[0] = working[0];
        state[1] = working[1];
    }
    outcome.events = events.events();
    outcome.balance = { massIn / 1000, massOut / 1000, (heldAtEnd - heldAtStart) / 1000, degraded / 1000 };
    return outcome;
}

} // namespace nimbel::micro
