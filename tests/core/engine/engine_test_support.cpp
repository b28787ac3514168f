// Support of the engine tests (no tests here).
#include "engine_test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cmath>

namespace nimbel::test {

using namespace nimbel::engine;

// Builds engine settings and series from literal values and runs the same case through a Python
// model for comparison. DriverSettings gathers the reference material, region and CODPERF rows
// into one record, and MakeSeries turns rows such as those of StormRows into a dated series.
// RunReferenceModel sends settings, rows and working columns as JSON to a child process and turns
// the JSON answer into a ReferenceRun. Callers must look at skipped and error first, as the
// numbers are filled in only when neither applies.
EngineSettings DriverSettings(const QString& network)
{
    EngineSettings s;
    s.NetworkType = NetworkOfCode(network).value();
    s.constants.hn = 0.6;
    s.constants.hD = 0.3;
    // Only "CS" gets 0.072; another accepted code falls to 0.18.
    s.constants.F_Limit_base = network == QLatin1String("CS") ? 0.072 : 0.18;
    s.constants.h_max = 9.0;
    s.constants.K = 3.6;
    s.constants.tstep = 1.0;
    s.constants.LongestDryPeriod = 10.0;
    s.constants.A_ori_top_to_bottom = 0.5;
    s.page.A_min = 40.0;
    s.page.A_max = 400.0;
    s.page.run_total = 8;
    s.material = ReferenceMaterial(1);
    s.region = ReferenceRegion();
    s.codPerf = ReferenceCodPerf();
    // Far above the volumes of small storms such as 45 m3, so a test that wants to meet the design
    // volume has to lower it.
    s.V_design = 1000.0;
    // In this mode a run writes its result rows, and Debug below lets it write the log. Tests of
    // the other behaviour change these two after the call.
    s.mode = StudyMode::OwnDataset;
    s.Langue = Language::English;
    s.Debug = true;
    return s;
}

// The code must lie in 1..4, because code - 1 indexes both arrays. Materials 2 to 4 differ from
// each other only in code, name and AMD, for example 0.12 for code 3; material 1 has AMD 0 and the
// factor 1.0 in AMA1, AMA2 and AMC1.
MaterialValues ReferenceMaterial(int code)
{
    static const double amd[] = { 0.0, 0.07, 0.12, 0.18 };
    static const char* const names[]
        = { "Coarse sand", "Sand with 7cm zeolite", "Sand with 12 cm zeolite", "Sand with 18 cm zeolite" };
    MaterialValues m;
    m.CODE = code;
    m.NOM = QString::fromLatin1(names[code - 1]);
    m.K1 = 1.0;
    m.K2 = 0.05;
    m.DI = 0.000771;
    m.BMA1 = 7.5;
    m.BMA2 = 3.0;
    m.BMC1 = 0.6;
    m.AMA1 = code == 1 ? 1.0 : 113.25;
    m.AMA2 = code == 1 ? 1.0 : 39.5;
    m.AMC1 = code == 1 ? 1.0 : 3.1;
    m.AMD = amd[code - 1];
    m.NO3K1 = 1.0;
    m.NO3K2 = 0.5;
    m.NO3A1 = 0.01;
    m.NO3A2 = 0.01;
    m.NO3C1 = 0.01;
    return m;
}

// The IEET values are compared and sent to the model as an ordered list, so their order matters as
// much as the numbers.
RegionValues ReferenceRegion()
{
    RegionValues r;
    r.CODE = QStringLiteral("1");
    r.CHAUD = 1.0;
    r.INTER = 0.54;
    r.FROID = 0.214;
    r.TCHAUD = 18.49;
    r.TINTER = 10.27;
    r.TFROID = 2.7;
    r.MAXET = 0.00861;
    r.IEET = { 1.43, 0.5, 1.08, 1.31, 2.67, 2.6, 3.78, 3.85, 2.11, 2.47, 2.19, 2.08 };
    return r;
}

// Each row repeats one pattern for its four suffixes, and only the third and fourth values vary.
// For JOUR 7, suffixes 0 and 2 get { 24, 250, 0.83, 0.99, 24 } and suffixes 1 and 3 get { 24, 250,
// 0.915, 0.995, 24 }.
std::vector<CodPerfRow> ReferenceCodPerf()
{
    struct Values {
        double jour, n1no, n1sh;
    };
    static const Values rows[] = { { 7, 0.83, 0.915 }, { 25, 0.81, 0.905 }, { 365, 0.63, 0.815 } };
    std::vector<CodPerfRow> result;
    for (const Values& v : rows) {
        CodPerfRow row;
        row.JOUR = v.jour;
        for (std::size_t suffix = 0; suffix < 4; ++suffix) { // NOSS, SHSS, NOCS, SHCS
            // The SH suffixes stand at the odd places 1 and 3, so this test depends on the suffix
            // order.
            const bool shortcut = suffix % 2 == 1;
            row.bySuffix[suffix] = { 24.0, 250.0, shortcut ? v.n1sh : v.n1no, shortcut ? 0.995 : 0.99, 24.0 };
        }
        result.push_back(row);
    }
    return result;
}

// Each time is worked out from the start and not from the row before, so errors do not add up.
// Hourly row 25 from 1 June falls on 2 June at 01:00:00, with date and time taken from the same
// moment.
MesureSeries MakeSeries(const std::vector<Row>& rows, QDate start, double tstepHours)
{
    MesureSeries s;
    // Steps are whole seconds: 0.1 h becomes 360 s. Rounding keeps a product just below a whole
    // number from losing a second.
    const auto stepSeconds = static_cast<qint64>(std::llround(tstepHours * 3600));
    const QDateTime first(start, QTime(0, 0));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QDateTime at = first.addSecs(static_cast<qint64>(i) * stepSeconds);
        const Row& r = rows[i];
        // The values are all doubles, so a swapped pair would compile unnoticed; the order is
        // inflow, COD, TKN, TSS, NO3.
        s.AppendRow(
            at.date(), r.inflow, r.cod, r.tkn, r.tss, r.no3, at.time().toString(QStringLiteral("hh:mm:ss")));
    }
    return s;
}

std::vector<Row> StormRows(int count, double scale)
{
    // Three storms of different strength separated by dry days, concentrations that vary.
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        // The pattern repeats every 60 rows. At scale 1 the inflow climbs from 1 to 16 in rows 2
        // to 7, falls from 20 to 8 in rows 8 to 11, and comes back weakly with 0.5 to 1.5 in rows
        // 40 to 42. The 28 dry rows before the weak storm exceed a 24 h gap at hourly steps; the
        // 19 after it do not, so it shares an event with the next cycle.
        const int hour = i % 60;
        double inflow = 0.0;
        if (hour >= 2 && hour < 8)
            inflow = scale * (1.0 + 3.0 * (hour - 2)); // rising storm
        else if (hour >= 8 && hour < 12)
            inflow = scale * (20.0 - 4.0 * (hour - 8));
        else if (hour >= 40 && hour < 43)
            inflow = scale * 0.5 * (hour - 39);
        // Runs on i and not on hour, so repeated storms meet different concentrations. The factor
        // stays between 0.5 and 1.5, which keeps COD between 40 and 120.
        const double wave = 1.0 + 0.5 * std::sin(0.7 * i);
        rows.push_back({ inflow, 80.0 * wave, 7.0 * wave, 200.0 * wave, 2.5 * wave });
    }
    return rows;
}

namespace {

// The keys are the contract with the Python script. Only what is listed here reaches the model:
// mode, Langue and MAXET, for example, stay out, and a new setting that affects the result has to
// be added on both sides.
QJsonObject ToJson(const EngineSettings& s)
{
    const app::EngineConstants& c = s.constants;
    QJsonObject constants { { "hD", c.hD }, { "por_D", c.por_D },
        { "WetInflowThreshold", c.WetInflowThreshold }, { "A_ori_top_to_bottom", c.A_ori_top_to_bottom },
        { "F_Limit_base", c.F_Limit_base }, { "LongestDryPeriod", c.LongestDryPeriod }, { "g", c.g },
        { "h_cc", c.h_cc }, { "h_ori_top", c.h_ori_top }, { "h_basin_ref", c.h_basin_ref }, { "hn", c.hn },
        { "h_max", c.h_max }, { "h_wall", c.h_wall }, { "Cd", c.Cd }, { "h_ori_design", c.h_ori_design },
        { "tstep", c.tstep }, { "por_F", c.por_F }, { "V_D_gr", c.V_D_gr }, { "V_P_gr", c.V_P_gr },
        { "inter_event_hours", c.inter_event_hours }, { "K", c.K } };
    const PageConstants& p = s.page;
    QJsonObject page { { "A_Exf_Mult", p.A_Exf_Mult }, { "background_COD", p.background_COD },
        { "background_TKN", p.background_TKN }, { "background_TSS", p.background_TSS },
        { "background_NO3", p.background_NO3 }, { "grace_period", p.grace_period }, { "theta_T", p.theta_T },
        { "rho", p.rho }, { "rho_admix", p.rho_admix }, { "C_P_f1_initial", p.C_P_f1_initial },
        { "C_P_f2_initial", p.C_P_f2_initial }, { "Shortcut_limit", p.Shortcut_limit },
        { "Shortcut_iter", p.Shortcut_iter }, { "A_min", p.A_min }, { "A_max", p.A_max } };
    const MaterialValues& m = s.material;
    QJsonObject material { { "NOM", m.NOM }, { "K1", m.K1 }, { "K2", m.K2 }, { "DI", m.DI },
        { "BMA1", m.BMA1 }, { "BMA2", m.BMA2 }, { "BMC1", m.BMC1 }, { "AMA1", m.AMA1 }, { "AMA2", m.AMA2 },
        { "AMC1", m.AMC1 }, { "AMD", m.AMD }, { "NO3K1", m.NO3K1 }, { "NO3K2", m.NO3K2 },
        { "NO3A1", m.NO3A1 }, { "NO3A2", m.NO3A2 }, { "NO3C1", m.NO3C1 } };
    const RegionValues& r = s.region;
    QJsonArray ieet;
    for (const double v : r.IEET)
        ieet.append(v);
    QJsonObject region { { "CHAUD", r.CHAUD }, { "INTER", r.INTER }, { "FROID", r.FROID },
        { "TCHAUD", r.TCHAUD }, { "TINTER", r.TINTER }, { "TFROID", r.TFROID }, { "IEET", ieet } };
    QJsonArray codperf;
    // Suffixes and prefixes must follow the index order of bySuffix, since the key is put together
    // from the two positions. Suffix 1 with value 2 becomes "N1SHSS", which is 0.915 for JOUR 7.
    static const char* const suffixes[] = { "NOSS", "SHSS", "NOCS", "SHCS" };
    static const char* const prefixes[] = { "C1", "C2", "N1", "N2", "K" };
    for (const CodPerfRow& row : s.codPerf) {
        QJsonObject o { { "JOUR", row.JOUR } };
        for (std::size_t i = 0; i < 4; ++i)
            for (std::size_t j = 0; j < 5; ++j)
                o[QString::fromLatin1(prefixes[j]) + QString::fromLatin1(suffixes[i])] = row.bySuffix[i][j];
        codperf.append(o);
    }
    return { { "constants", constants }, { "page", page }, { "material", material }, { "region", region },
        { "codperf", codperf }, { "network", NetworkCode(s.NetworkType) }, { "V_design", s.V_design } };
}

QJsonArray ToJson(const std::vector<double>& values)
{
    QJsonArray a;
    for (const double v : values)
        a.append(v);
    return a;
}

// strtod reads hexadecimal floating-point text, so the model's results arrive bit for bit:
// "0x1.8p+1" is 1.5 x 2 = 3. A missing or non-string value reads as 0 without an error.
double FromHex(const QJsonValue& v)
{
    return std::strtod(v.toString().toLatin1().constData(), nullptr);
}

// Keeps the order of the array, so element i belongs to row i; a value that is not an array gives
// an empty vector.
std::vector<double> FromHexArray(const QJsonValue& v)
{
    std::vector<double> out;
    for (const QJsonValue& x : v.toArray())
        out.push_back(FromHex(x));
    return out;
}

} // namespace

ReferenceRun RunReferenceModel(const EngineSettings& settings, const MesureSeries& series,
    const QString& label, const QString& pollutant, double An, int run_index, double peakBefore,
    const NitrogenColumns& columnsIn)
{
    QJsonObject c = ToJson(settings);
    c["label"] = label;
    c["pollutant"] = pollutant;
    c["An"] = An;
    // Each call starts a new process without memory of earlier runs, so the run number, the
    // earlier peak and the working columns have to be passed in.
    c["run_index"] = run_index;
    c["peak_before"] = peakBefore;
    QJsonArray rows;
    for (std::size_t i = 0; i < series.size(); ++i) {
        // Of the date only month and day are sent, and no time; the length of a step comes from
        // tstep in the constants.
        rows.append(QJsonObject { { "INFLOW", series.INFLOW[i] }, { "COD", series.COD[i] },
            { "TKN", series.TKN[i] }, { "TSS", series.TSS[i] }, { "NO3", series.NO3[i] },
            { "month", series.DATEMES[i].month() }, { "day", series.DATEMES[i].day() } });
    }
    c["rows"] = rows;
    c["columns"] = QJsonObject { { "TKNNO3F1", ToJson(columnsIn.TKNNO3F1) },
        { "TKNNO3F2", ToJson(columnsIn.TKNNO3F2) }, { "VDREMTOTF1", ToJson(columnsIn.VDREMTOTF1) },
        { "VDREMTOTF2", ToJson(columnsIn.VDREMTOTF2) } };

    ReferenceRun run;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(NIMBEL_SOURCE_DIR "/tests/core/engine/reference_model.py") });
    // A missing interpreter counts as skipped and not as an error, so machines without Python can
    // still run the tests.
    if (!python.waitForStarted()) {
        run.skipped = true;
        return run;
    }
    python.write(QJsonDocument(c).toJson(QJsonDocument::Compact));
    // Closing the channel gives the script its end of input; a script that reads to the end would
    // otherwise wait until the time limit.
    python.closeWriteChannel();
    // Two minutes at most. The exit code is looked at only once the process has finished; after a
    // time-out or a non-zero code, the error text is taken from standard error.
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        run.error = QString::fromUtf8(python.readAllStandardError());
        return run;
    }
    const QJsonObject out = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    for (const QJsonValue& line : out["log"].toArray())
        run.log.append(line.toString());
    run.real_peak_ma_cc = FromHex(out["real_peak_ma_cc"]);
    run.real_peak_ma_flux = FromHex(out["real_peak_ma_flux"]);
    run.peak = FromHex(out["peak"]);
    run.F_in_tot = FromHex(out["F_in_tot"]);
    run.continuity_error_percent = FromHex(out["continuity_error_percent"]);
    run.events = out["events"].toInt();
    // The columns come only with some runs; otherwise the vectors stay empty.
    if (out.contains("columns")) {
        const QJsonObject cols = out["columns"].toObject();
        run.columns.TKNNO3F1 = FromHexArray(cols["TKNNO3F1"]);
        run.columns.TKNNO3F2 = FromHexArray(cols["TKNNO3F2"]);
        run.columns.VDREMTOTF1 = FromHexArray(cols["VDREMTOTF1"]);
        run.columns.VDREMTOTF2 = FromHexArray(cols["VDREMTOTF2"]);
    }
    return run;
}

} // namespace nimbel::test
