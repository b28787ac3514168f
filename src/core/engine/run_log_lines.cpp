/*
 * Turns one run into the text of its log and writes nothing itself: PublishRun passes the finished
 * lines on. RunLogLines creates a LineList and lends it to SetUpLines, EventLines and OrificeLines
 * between its own lines, so the order of the calls is the order of the log. Nearly all figures are
 * read as stored in the result or the settings; a few products are formed on the spot.
 */
#include "core/engine/run_log_lines.h"

namespace nimbel::engine {

namespace {

// Collects the lines in call order. It keeps only a reference to the format, which must outlive
// it. Labels bring their own " = ", as no separator is added.
class LineList {
public:
    explicit LineList(const app::ProgramFormat& format)
        : format_(format)
    {
    }
    void Text(const QString& line) { lines_.append(line); }
    void Value(const QString& label, double value) { lines_.append(label + format_.FormatFixed(value, 6)); }
    void Integer(const QString& label, long long value) { lines_.append(label + QString::number(value)); }
    // Moves the list out instead of copying it, so this must be the last call on the object.
    QStringList Take() { return std::move(lines_); }

private:
    const app::ProgramFormat& format_;
    QStringList lines_;
};

void SetUpLines(LineList& log, const RunResult& r, const EngineSettings& settings)
{
    const app::EngineConstants& c = settings.constants;
    log.Value(QStringLiteral("An = "), r.An);
    log.Value(QStringLiteral("hn = "), c.hn);
    log.Value(QStringLiteral("hD = "), c.hD);
    // The result carries no F_Limit, so the product SetUpRun forms is repeated here: a base of 0.1
    // with a tstep of 0.5 prints 0.05. Change both places together.
    log.Value(QStringLiteral("F_Limit = "), c.F_Limit_base * c.tstep);
    log.Value(QStringLiteral("F_Limit_base = "), c.F_Limit_base);
    log.Value(QStringLiteral("V_P_gr = "), c.V_P_gr);
    // SetUpRun gives f2 the area 0 unless the network is CS. The volumes of f2 are then 0 too, and
    // their lines are still printed.
    log.Value(QStringLiteral("V_Pgrav_f1 = "), r.f1.V_Pgrav);
    log.Value(QStringLiteral("V_Pgrav_f2 = "), r.f2.V_Pgrav);
    log.Value(QStringLiteral("V_F_f1 = "), r.f1.V_F);
    log.Value(QStringLiteral("V_F_f2 = "), r.f2.V_F);
    log.Value(QStringLiteral("V_P_max_f1 = "), r.f1.V_P_max);
    log.Value(QStringLiteral("V_P_max_f2 = "), r.f2.V_P_max);
    log.Value(QStringLiteral("V_Cross_Connection = "), r.V_Cross_Connection);
    log.Value(QStringLiteral("V_ret_max_f1 = "), r.f1.V_ret_max);
    log.Value(QStringLiteral("V_ret_max_f2 = "), r.f2.V_ret_max);
    log.Value(QStringLiteral("A_f1 = "), r.f1.A);
    log.Value(QStringLiteral("A_f2 = "), r.f2.A);
    log.Value(QStringLiteral("V_basin_max = "), r.V_basin_max);
    log.Value(QStringLiteral("h_max = "), c.h_max);
    log.Value(QStringLiteral("h_wall = "), c.h_wall);
    log.Value(QStringLiteral("V_e_f1 = "), r.f1.V_e);
    log.Value(QStringLiteral("V_e_f2 = "), r.f2.V_e);
    // Same product as tstep_K in the run's constants, again formed here because the result does
    // not hold it.
    log.Value(QStringLiteral("K(t1-t0) = "), c.tstep * c.K);
    log.Value(QStringLiteral("K = "), c.K);
    log.Value(QStringLiteral("A1 = "), r.kin.A1);
    log.Value(QStringLiteral("A2 = "), r.kin.A2);
    log.Value(QStringLiteral("C1 = "), r.kin.C1);
    log.Value(QStringLiteral("M_tot_f1 = "), r.f1.M_tot);
    log.Value(QStringLiteral("M_tot_f2 = "), r.f2.M_tot);
    log.Value(QStringLiteral("K1 = "), r.kin.K1);
    log.Value(QStringLiteral("K2 = "), r.kin.K2);
    // Already the rate of one step: MaterialKinetics multiplies DI by 60 / 5 x tstep, so a tstep
    // of 0.5 gives 6 x DI. It is 0 for a NO3 run.
    log.Value(QStringLiteral("di = "), r.kin.di);
    log.Value(QStringLiteral("A_min = "), settings.page.A_min);
    log.Value(QStringLiteral("A_max = "), settings.page.A_max);
}

void EventLines(LineList& log, const RunResult& r)
{
    // Numbers start at 0, the event RunStatistics creates in its constructor. An event that never
    // outlasts the grace period shows peaks of 0.
    for (std::size_t i = 0; i < r.events.size(); ++i) {
        const EventStatistics& e = r.events[i];
        const QString n = QString::number(i);
        log.Value(QStringLiteral("event_peak_ma_cc ") + n + QStringLiteral(" = "), e.event_peak_ma_cc);
        log.Value(QStringLiteral("event_peak_ma_flux ") + n + QStringLiteral(" = "), e.event_peak_ma_flux);
        // The parentheses are needed because + binds tighter than ?:, and the choice concerns the
        // ending alone.
        log.Text(QStringLiteral("event_over ") + n
            + (e.event_over ? QStringLiteral(" = Yes") : QStringLiteral(" = No")));
        log.Value(QStringLiteral("event_in_tot ") + n + QStringLiteral(" = "), e.event_in_tot);
    }
}

void OrificeLines(LineList& log, const RunResult& r, const EngineSettings& settings)
{
    log.Value(QStringLiteral("A_Ori_f1 = "), r.f1.A_Ori);
    log.Value(QStringLiteral("A_Ori_f2 = "), r.f2.A_Ori);
    log.Value(QStringLiteral("A_Ori_top_f1 = "), r.f1.A_Ori_top);
    log.Value(QStringLiteral("A_Ori_top_f2 = "), r.f2.A_Ori_top);
    log.Value(QStringLiteral("A_Ori_bottom_f1 = "), r.f1.A_Ori_bottom);
    log.Value(QStringLiteral("A_Ori_bottom_f2 = "), r.f2.A_Ori_bottom);
    log.Value(QStringLiteral("V_P_orimax_f1 = "), r.f1.V_P_orimax);
    log.Value(QStringLiteral("V_P_orimax_f2 = "), r.f2.V_P_orimax);
    log.Value(QStringLiteral("V_Dgrav_f1 = "), r.f1.V_Dgrav);
    log.Value(QStringLiteral("V_Dgrav_f2 = "), r.f2.V_Dgrav);
    log.Value(QStringLiteral("A_Exf_Mult = "), settings.page.A_Exf_Mult);
}

} // namespace

// The TKN run reports under an NH4_N name. The pairing must stay in line with PeakFields::Of,
// which picks the field whose value is printed behind this name.
QString PeakFieldName(Pollutant pollutant)
{
    switch (pollutant) {
    case Pollutant::TKN:
        return QStringLiteral("NH4_N_peak_cc");
    case Pollutant::COD:
        return QStringLiteral("COD_peak_cc");
    case Pollutant::TSS:
        return QStringLiteral("TSS_peak_cc");
    case Pollutant::NO3:
        return QStringLiteral("NO3_peak_cc");
    }
    // Reached only by a value outside the four cases; the log line would then start with " = ".
    return {};
}

QStringList RunLogLines(
    const RunResult& r, const EngineSettings& settings, double peakField, const app::ProgramFormat& format)
{
    LineList log(format);
    log.Text(QStringLiteral("Starting Calculations ") + r.label);
    log.Text(QStringLiteral("Pollutant = ") + PollutantCode(r.pollutant));
    log.Text(QStringLiteral("Material = ") + settings.material.NOM);
    SetUpLines(log, r, settings);
    // This is the page's running maximum, not this run's own peak: after a run that peaked at 12,
    // a run peaking at 9 still prints 12.
    log.Value(PeakFieldName(r.pollutant) + QStringLiteral(" = "), peakField);
    log.Value(QStringLiteral("tstep = "), settings.constants.tstep);
    log.Value(QStringLiteral("background_d = "), r.background_d);
    log.Value(QStringLiteral("grace_period = "), settings.page.grace_period);
    log.Integer(QStringLiteral("NbTsShortcutting = "), r.NbTsShortcutting);
    log.Integer(QStringLiteral("NbTsOutflow = "), r.NbTsOutflow);
    // With 5 shortcutting steps among 40 with outflow this prints 12.5; a run without outflow
    // prints 0.
    log.Value(QStringLiteral("%NbTsShortcutting = "), r.ShortcutPercent());
    log.Value(QStringLiteral("Shortcut_iter = "), settings.page.Shortcut_iter);
    log.Value(QStringLiteral("Shortcut_limit = "), settings.page.Shortcut_limit);
    log.Value(QStringLiteral("F_in_tot = "), r.F_in_tot);
    log.Value(QStringLiteral("V_over = "), r.V_over);
    log.Value(QStringLiteral("Abs_peak_ma_cc = "), r.Abs_peak_ma_cc);
    EventLines(log, r);
    // RealPeaks skips events whose inflow exceeds the design volume, whereas RunStatistics keeps
    // the absolute peak over all events. This figure can therefore be the lower one, and is 0 if
    // no event qualifies.
    log.Value(QStringLiteral("real_peak_ma_cc = "), r.real_peak_ma_cc);
    log.Value(QStringLiteral("real_peak_ma_flux = "), r.real_peak_ma_flux);
    OrificeLines(log, r, settings);
    // The water the run's budget does not account for, in % of its inflow (WaterBudget).
    log.Value(QStringLiteral("%Continuity_error = "), r.continuity_error_percent);
    log.Integer(QStringLiteral("Stopping Calculations "), r.run_index);
    return log.Take();
}

} // namespace nimbel::engine
