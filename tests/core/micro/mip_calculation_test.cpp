// The micropollutant calculation from MESURE.DBF to MESMIP, RESMIP and the summary values: the
// network's compartments, leading dry records, events, dry-weather decay, the outlet
// concentration kept without outflow, refused entries and the progress texts.
#include "core/app/settings_file.h"
#include "core/app/tdm.h"
#include "core/calc/study_record.h"
#include "core/exceptions.h"
#include "core/micro/mip_calculation.h"
#include "core/micro/mip_flow_law.h"
#include "core/micro/mip_parameters.h"
#include "core/micro/mip_results.h"
#include "core/micro/mip_tables.h"
#include "core/progress.h"
#include "support/killed_midway.h"
#include "support/program_folders.h"
#include "support/temp_dir.h"
#include "support/temp_folder_override.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using namespace nimbel;
using namespace nimbel::micro;

namespace {

constexpr double kTstep = 0.1; // h: 6-minute steps

class RecordingProgress : public Progress {
public:
    QStringList infos;
    int position = -1;
    void SetRange(int, int) override { }
    void SetPosition(int p) override { position = p; }
    void SetInfo(const QString& text) override
    {
        if (infos.isEmpty() || infos.last() != text)
            infos << text;
    }
};

// A storm of `steps` wet steps; 0 inflows elsewhere.
std::vector<double> Storm(int steps, double peak)
{
    std::vector<double> q;
    for (int i = 0; i < steps; ++i)
        q.push_back(peak * (1 + i % 4) / 4);
    return q;
}

class MipCalculation : public ::testing::Test {
protected:
    test::TempDir root;
    app::TDM dm;
    calc::StudyRecord study;
    MipTables tables;
    MipCalculationResult last;
    std::optional<test::TempFolderOverride> tmp;

    void SetUp() override
    {
        QDir(root.path()).mkpath("tmp");
        tmp.emplace(root.file("tmp"));
        dm.StartUp(test::ProgramFolders(root, "host"));
        dm.OpenDataFolder();
        dm.Tbl_Region.First();
        study.Coderegion = dm.Tbl_Region.AsString("CODE");
        // The run constants a sizing study leaves.
        app::EngineConstants& e = study.constants;
        e.tstep = kTstep;
        e.hn = 0.6;
        e.hD = 0.3;
        e.K = 3.6;
        e.F_Limit_base = 0.18;
        e.h_max = 9.0;
        e.LongestDryPeriod = 10;
        e.A_ori_top_to_bottom = 0.5;
        tables.Create(dm.DB_Dossier.dataPath(), 0, dm.Langue);
    }
    void TearDown() override
    {
        tables.Remove();
        dm.CloseDataFolder();
    }

    // MESURE.DBF: 6-minute steps from 1 June 2024 00:00.
    void FillMesure(const std::vector<double>& inflows)
    {
        store::Table& m = dm.Tbl_Mesure;
        m.Zap();
        const QDateTime start(QDate(2024, 6, 1), QTime(0, 0));
        for (std::size_t i = 0; i < inflows.size(); ++i) {
            const QDateTime t = start.addSecs(static_cast<qint64>(i) * 360);
            m.Append();
            m.SetDate("DATEMES", t.date());
            m.SetString("TIMEMES", t.time().toString("HH:mm:ss"));
            m.SetFloat("INFLOW", inflows[i]);
            m.Post();
        }
        m.First();
    }

    // Two storms 30 h apart, with dry records before, between and after.
    void FillTwoStorms()
    {
        std::vector<double> q(3, 0.0);
        for (double v : Storm(12, 2.0))
            q.push_back(v);
        q.insert(q.end(), 300, 0.0);
        for (double v : Storm(8, 1.2))
            q.push_back(v);
        q.insert(q.end(), 60, 0.0);
        FillMesure(q);
    }

    static MipParameters Parameters(int nb)
    {
        MipParameters p;
        p.Surface = 100;
        p.Percentile = 50;
        p.ChangeNb(nb);
        for (TMip& m : p.Mip) {
            m.ApplyDefaultChoice(); // "As" on its material: Kd 372, K1 0.0116
            m.CMed = 20;
            m.CMax = 40;
            m.CMin = 5;
            m.Fp = 30;
            m.Math = 50;
        }
        return p;
    }

    std::vector<double> Column(const char* field)
    {
        store::Table& t = tables.Tbl_MesMip;
        t.setIndexOrder(QStringLiteral("PK"));
        std::vector<double> v;
        for (t.First(); !t.Eof(); t.Next())
            v.push_back(t.AsFloat(field));
        return v;
    }

    struct EventRow {
        int mip, event;
        double conce, concs, concsmax, load;
        QDate start, end;
        QString startTime, endTime;
    };
    std::vector<EventRow> Events()
    {
        store::Table& t = tables.Tbl_ResMip;
        t.setIndexOrder(QStringLiteral("PK"));
        std::vector<EventRow> rows;
        for (t.First(); !t.Eof(); t.Next())
            rows.push_back({ static_cast<int>(t.AsFloat("MIP")), static_cast<int>(t.AsFloat("EVENT")),
                t.AsFloat("CONCE"), t.AsFloat("CONCS"), t.AsFloat("CONCSMAX"), t.AsFloat("LOAD"),
                t.AsDate("DATEDEB"), t.AsDate("DATEFIN"), t.AsString("TIMEDEB"), t.AsString("TIMEFIN") });
        return rows;
    }

    QString Run(const MipParameters& p)
    {
        NoProgress none;
        last = RunMipCalculation(dm.Environment(), dm.Dossier, study, tables, p, none);
        return last.problem;
    }
};

const char* const kF2Columns[]
    = { "VPF2", "VDF2", "VRETF2", "MSTOCK1F2", "MSTOCK2F2", "QMAT1F2", "QMAT2F2", "CDISS1F2", "CDISS2F2" };

TEST_F(MipCalculation, SeparateSewerLeavesCompartmentTwoEmptyAndCombinedFillsIt)
{
    FillTwoStorms();
    for (const char* network : { "SS", "CS" }) {
        study.NetworkType = NetworkOfCode(QLatin1String(network)).value();
        ASSERT_EQ(Run(Parameters(2)), QString());
        const bool cs = study.NetworkType == NetworkKind::CS;
        double f2 = 0;
        for (const char* field : kF2Columns) {
            for (double v : Column(field))
                f2 += std::fabs(v);
        }
        if (cs)
            EXPECT_GT(f2, 0) << "a combined sewer filter has two compartments";
        else
            EXPECT_EQ(f2, 0) << "a separate sewer filter has one";

        // The leading dry records are no step: every result column stays 0 there.
        for (const char* field : { "VPF1", "VDF1", "MSTOCK1F1", "QMAT1F1", "CDISS1F1", "CTOT1" })
            for (int r = 0; r < 3; ++r)
                EXPECT_EQ(Column(field)[static_cast<std::size_t>(r)], 0)
                    << network << " " << field << " " << r;
        EXPECT_GT(Column("VPF1")[3], 0) << network;

        // The summary values are what the table holds: the stored mass of the last record, the
        // contact masses summed over the written columns.
        for (int n = 1; n <= 2; ++n) {
            const QByteArray f1 = QStringLiteral("MSTOCK%1F1").arg(n).toLatin1();
            const QByteArray g2 = QStringLiteral("MSTOCK%1F2").arg(n).toLatin1();
            EXPECT_NEAR(
                last.MipStock[static_cast<std::size_t>(n - 1)], Column(f1).back() + Column(g2).back(), 2e-6);
            double qmat = 0;
            for (const char* suffix : { "F1", "F2" }) {
                const QByteArray field = (QStringLiteral("QMAT%1").arg(n) + suffix).toLatin1();
                for (double v : Column(field))
                    qmat += v;
            }
            EXPECT_NEAR(last.MipQmat[static_cast<std::size_t>(n - 1)], qmat, 1e-6 * qmat);
            EXPECT_GT(last.MipQmat[static_cast<std::size_t>(n - 1)], 0);
        }
        EXPECT_EQ(last.MipStock[2], 0);
        EXPECT_EQ(last.MipQmat[2], 0);
    }
}

TEST_F(MipCalculation, EventsSplitAfterALongDrySpellAndSumTheirSteps)
{
    FillTwoStorms();
    study.NetworkType = NetworkKind::SS;
    ASSERT_EQ(Run(Parameters(3)), QString());
    const std::vector<EventRow> events = Events();
    ASSERT_EQ(events.size(), 6u); // two events for each of three micropollutants
    const std::vector<double> inflow = Column("INFLOW");
    for (int n = 1; n <= 3; ++n) {
        const std::vector<double> cmip = Column(QStringLiteral("CMIP%1").arg(n).toLatin1());
        const std::vector<double> ctot = Column(QStringLiteral("CTOT%1").arg(n).toLatin1());
        const EventRow& first = events[static_cast<std::size_t>(2 * (n - 1))];
        const EventRow& second = events[static_cast<std::size_t>(2 * (n - 1) + 1)];
        EXPECT_EQ(first.mip, n);
        EXPECT_EQ(first.event, 0);
        EXPECT_EQ(second.event, 1);
        // The first event runs from the first wet record to the last dry one before the second.
        EXPECT_EQ(first.start, QDate(2024, 6, 1));
        EXPECT_EQ(first.startTime, "00:18:00");
        EXPECT_EQ(second.startTime, QTime(0, 0).addSecs(315 * 360).toString("HH:mm:ss"));
        EXPECT_EQ(QDateTime(first.end, QTime::fromString(first.endTime, "HH:mm:ss"))
                      .secsTo(QDateTime(second.start, QTime::fromString(second.startTime, "HH:mm:ss"))),
            360);
        const std::pair<std::size_t, std::size_t> spans[] = { { 3, 315 }, { 315, inflow.size() } };
        const EventRow* rows[] = { &first, &second };
        for (int e = 0; e < 2; ++e) {
            const auto [from, to] = spans[e];
            double mass = 0, load = 0, peak = 0;
            for (std::size_t r = from; r < to; ++r) {
                mass += cmip[r] * inflow[r];
                load += inflow[r];
                peak = std::max(peak, ctot[r]);
            }
            // The inlet's event mean weighs each step by its inflow; the peak is the outlet's highest.
            EXPECT_NEAR(rows[e]->conce, mass / load, 1e-6) << n << " " << e;
            EXPECT_NEAR(rows[e]->load, load, 1e-6) << n << " " << e;
            EXPECT_NEAR(rows[e]->concsmax, peak, 1e-6) << n << " " << e;
            EXPECT_GT(rows[e]->concs, 0) << n << " " << e;
            EXPECT_LE(rows[e]->concs, rows[e]->concsmax + 1e-6) << n << " " << e;
        }
        // Without outflow the outlet concentration keeps the last outflow's value, so the second
        // event starts from the first one's.
        EXPECT_GT(ctot[314], 0);
        EXPECT_EQ(ctot[315], ctot[314]) << n;
        EXPECT_GE(second.concsmax, ctot[314]);
    }

    // The boxes of the results read those rows: two events, the average of their inlet values.
    const std::vector<MipResult> results
        = ReadMipResults(tables.Tbl_ResMip, Parameters(3), last, Language::English);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].inlet.Count, 2);
    EXPECT_NEAR(*results[0].history[3], (events[0].conce + events[1].conce) / 2, 1e-9);
    EXPECT_EQ(*results[2].outlet.Maximum, std::max(events[4].concs, events[5].concs));
    EXPECT_EQ(*results[2].outletPeak.Maximum, std::max(events[4].concsmax, events[5].concsmax));
    // The mass brought is what came in: the inlet concentration times the record's inflow.
    const std::vector<double> cmip1 = Column("CMIP1");
    double brought = 0;
    for (std::size_t r = 0; r < inflow.size(); ++r)
        brought += cmip1[r] * inflow[r];
    EXPECT_NEAR(*results[0].history[15], brought / 1000, 1e-9);
    EXPECT_EQ(results[0].name, "As");
}

TEST_F(MipCalculation, DryWeatherKeepsTheMetalAndDegradesTheOrganicMass)
{
    // Two storms as above, the first one's inflows falling within each hour, so that it ends on
    // its smallest inflow and richest water: the material holds mass when the dry weather starts.
    std::vector<double> q(3, 0.0);
    std::vector<double> first = Storm(12, 2.0);
    std::reverse(first.begin(), first.end());
    q.insert(q.end(), first.begin(), first.end());
    q.insert(q.end(), 300, 0.0);
    for (double v : Storm(8, 1.2))
        q.push_back(v);
    q.insert(q.end(), 60, 0.0);
    FillMesure(q);
    study.NetworkType = NetworkKind::SS;
    MipParameters p = Parameters(2);
    p.Mip[1].Type = Organic;
    p.Mip[1].K.Value = 2.5; // per day
    for (TMip& m : p.Mip)
        m.K1.Value = 2.0; // fast kinetics: masses that show over the stored decimals
    ASSERT_EQ(Run(p), QString());
    const std::vector<double> metal = Column("MSTOCK1F1");
    const std::vector<double> organic = Column("MSTOCK2F1");
    const std::vector<double> inflow = Column("INFLOW");
    const double factor = std::exp(-2.5 / 1440 * kTstep);
    int dry = 0;
    for (std::size_t r = 16; r < 315; ++r) { // the dry records between the storms
        ASSERT_LE(inflow[r], study.constants.WetInflowThreshold);
        EXPECT_EQ(metal[r], metal[r - 1]) << r;
        EXPECT_NEAR(organic[r], organic[r - 1] * factor, 1e-6) << r;
        ++dry;
    }
    EXPECT_EQ(dry, 299);
    EXPECT_GT(metal[15], 0.1);
    ASSERT_GT(organic[15], 0.1);
    EXPECT_LT(organic[314], organic[15] * 0.99);
}

TEST_F(MipCalculation, NoWetStepGivesOneEmptyEventPerMicropollutant)
{
    FillMesure(std::vector<double>(50, 0.01)); // below the wet-step threshold
    study.NetworkType = NetworkKind::CS;
    ASSERT_EQ(Run(Parameters(2)), QString());
    const std::vector<EventRow> events = Events();
    ASSERT_EQ(events.size(), 2u);
    for (int n = 1; n <= 2; ++n) {
        const EventRow& e = events[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(e.mip, n);
        EXPECT_EQ(e.event, 0);
        EXPECT_EQ(e.conce, 0);
        EXPECT_EQ(e.concs, 0);
        EXPECT_EQ(e.load, 0);
        EXPECT_TRUE(e.start.isNull());
        EXPECT_TRUE(e.startTime.isEmpty());
    }
    EXPECT_EQ(last.MipStock, (std::array<double, 3> {}));
    EXPECT_EQ(last.MipQmat, (std::array<double, 3> {}));
    for (const char* field : { "VPF1", "MSTOCK1F1", "CTOT1", "CTOT2" })
        for (double v : Column(field))
            EXPECT_EQ(v, 0) << field;
    // The inlet law still gives the small inflows their concentration.
    EXPECT_EQ(Column("CMIP1").front(), 40);
    EXPECT_NEAR(Column("CDMIP1").front(), 28, 1e-9);
}

TEST_F(MipCalculation, RefusedEntriesAreSavedAndRunNothing)
{
    FillTwoStorms();
    dm.Langue = Language::English;
    MipParameters p = Parameters(1);
    p.Surface = 0;
    RecordingProgress progress;
    const QString problem
        = RunMipCalculation(dm.Environment(), dm.Dossier, study, tables, p, progress).problem;
    EXPECT_TRUE(problem.contains("surface")) << problem.toStdString();
    EXPECT_EQ(tables.Tbl_MesMip.RecordCount(), 0u);
    EXPECT_TRUE(progress.infos.isEmpty());
    const app::SettingsFile settings(dm.SettingsFileName(), dm.Format);
    EXPECT_TRUE(settings.ValueExists(dm.UserSection(), "Mip_3_K")); // nothing the user typed is lost
}

TEST_F(MipCalculation, ProgressNamesEachMicropollutantAndEndsCleared)
{
    FillTwoStorms();
    dm.Langue = Language::French;
    RecordingProgress progress;
    ASSERT_EQ(RunMipCalculation(dm.Environment(), dm.Dossier, study, tables, Parameters(2), progress).problem,
        QString());
    EXPECT_EQ(progress.infos,
        (QStringList { "CALCUL EN COURS", "CALCUL EN COURS - 1", "CALCUL EN COURS - 2", QString() }));
    EXPECT_EQ(progress.position, 0);

    // A second calculation starts from empty tables.
    ASSERT_EQ(RunMipCalculation(dm.Environment(), dm.Dossier, study, tables, Parameters(1), progress).problem,
        QString());
    EXPECT_EQ(Events().size(), 2u);
    EXPECT_EQ(tables.Tbl_MesMip.RecordCount(), dm.Tbl_Mesure.RecordCount());
    for (double v : Column("MSTOCK2F1")) // micropollutant 2 is not run this time
        EXPECT_EQ(v, 0);
}

TEST_F(MipCalculation, FrequenciesFollowTheTablesInflowOrderEqualInflowsIncluded)
{
    FillTwoStorms(); // each storm repeats its four inflows
    study.NetworkType = NetworkKind::SS;
    ASSERT_EQ(Run(Parameters(1)), QString());
    store::Table& t = tables.Tbl_MesMip;
    t.setIndexOrder(QStringLiteral("INF"));
    std::vector<double> inflows, val, freq;
    for (t.First(); !t.Eof(); t.Next()) {
        inflows.push_back(t.AsFloat("INFLOW"));
        val.push_back(t.AsFloat("VAL"));
        freq.push_back(t.AsFloat("FREQ"));
    }
    ASSERT_EQ(inflows.size(), 20u);
    const MipFlowFrequencies f = ComputeMipFlowFrequencies(inflows);
    EXPECT_EQ(val, f.VAL);
    EXPECT_EQ(freq, f.FREQ);
    EXPECT_EQ(freq.back(), 100);
    EXPECT_EQ(val.front(), 0); // the largest inflow comes three times: its last record counts them
    EXPECT_EQ(val[2], 3);
    // Dry records keep 0.
    EXPECT_EQ(Column("VAL").front(), 0);
    EXPECT_EQ(Column("FREQ").front(), 0);
}

// A small ponded filter and a strongly sorbing substance: each step's exchange asks for far more
// than the water or the material holds. The explicit model used to swing further every step; each
// exchange now stops at what is there, so the water never turns negative and the material holds
// at most what came in.
TEST_F(MipCalculation, StrongSorptionStaysWithinWhatTheWaterAndTheMaterialHold)
{
    // Kd 1e9 once made the explicit exchange swing until no field could hold the values.
    for (const double Kd : { 8890.0, 1e9 }) {
        FillMesure(std::vector<double>(40, 0.4));
        study.NetworkType = NetworkKind::SS;
        MipParameters p = Parameters(1);
        p.Surface = 10;
        p.Mip[0].K1.Value = 0.0912;
        p.Mip[0].Kd.Value = Kd;
        ASSERT_EQ(Run(p), QString()) << Kd;
        const std::vector<double> inflow = Column("INFLOW"), cmip = Column("CMIP1");
        double in = 0; // mg
        for (std::size_t r = 0; r < inflow.size(); ++r)
            in += inflow[r] * cmip[r];
        for (const char* field : { "CDISS1F1", "CTOT1", "MSTOCK1F1" }) {
            for (const double v : Column(field))
                EXPECT_GE(v, 0) << field << " Kd " << Kd;
        }
        // The run starts with the first record's exchange held, then steps that record too.
        const double start = inflow.front() * cmip.front();
        const std::vector<double> stock = Column("MSTOCK1F1");
        for (const double v : stock)
            EXPECT_LE(v, in + start + 1e-6) << Kd;
        EXPECT_GT(*std::max_element(stock.begin(), stock.end()), 0) << Kd;
        EXPECT_NEAR(*last.balances[0].ErrorPercent(), 0, 1e-9) << Kd;
    }
}

TEST_F(MipCalculation, ACancelRequestLeavesBothTablesEmpty)
{
    FillTwoStorms();
    dm.Langue = Language::French;
    // Asks for a cancel once the second of three micropollutants is under way: it is heeded
    // before the third, and the events of the first two and MESMIP's prepared columns must not
    // stay behind as results.
    struct CancelOnSecond : RecordingProgress {
        void SetInfo(const QString& text) override
        {
            RecordingProgress::SetInfo(text);
            if (text == "CALCUL EN COURS - 2")
                RequestCancel();
        }
    } progress;
    const MipParameters p = Parameters(3);
    try {
        RunMipCalculation(dm.Environment(), dm.Dossier, study, tables, p, progress);
        FAIL() << "the run should stop";
    } catch (const EAbort& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Calcul annulé"));
    }
    EXPECT_EQ(tables.Tbl_MesMip.RecordCount(), 0u);
    EXPECT_EQ(tables.Tbl_ResMip.RecordCount(), 0u);
    EXPECT_EQ(progress.infos.last(), QString());
    EXPECT_EQ(progress.position, 0);

    // A request made before the calculation stops it before any work.
    progress.infos.clear();
    EXPECT_THROW(RunMipCalculation(dm.Environment(), dm.Dossier, study, tables, p, progress), EAbort);
    EXPECT_EQ(tables.Tbl_MesMip.RecordCount(), 0u);
    progress.ClearCancel();
    ASSERT_EQ(RunMipCalculation(dm.Environment(), dm.Dossier, study, tables, Parameters(1), progress).problem,
        QString());
    EXPECT_EQ(tables.Tbl_MesMip.RecordCount(), dm.Tbl_Mesure.RecordCount());
}

// A calculation killed midway (the child stops once the first micropollutant's events are written
// and is killed there): MESMIP and RESMIP on the disk are those of the calculation before, byte
// for byte, index included.
TEST_F(MipCalculation, ACalculationKilledMidwayLeavesThePreviousTablesWhole)
{
    FillTwoStorms();
    dm.Langue = Language::French;
    ASSERT_EQ(Run(Parameters(3)), QString());
    std::vector<QString> files;
    for (store::Table* t : { &tables.Tbl_MesMip, &tables.Tbl_ResMip }) {
        t->Flush();
        const QFileInfo dbf(t->filePath());
        files.push_back(dbf.filePath());
        files.push_back(dbf.absolutePath() + '/' + dbf.completeBaseName() + ".CDX");
    }
    std::vector<QByteArray> previous;
    for (const QString& file : files) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        previous.push_back(f.readAll());
    }

    ASSERT_NO_FATAL_FAILURE(test::KillMidway([&](int halfway) {
        struct HaltOnSecond : RecordingProgress {
            int fd = -1;
            void SetInfo(const QString& text) override
            {
                if (text != "CALCUL EN COURS - 2")
                    return;
                test::HaltHere(fd);
            }
        } halt;
        halt.fd = halfway;
        MipParameters p = Parameters(2);
        p.Surface = 60; // other rows
        try {
            RunMipCalculation(dm.Environment(), dm.Dossier, study, tables, p, halt);
        } catch (...) {
        }
    }));

    for (std::size_t i = 0; i < files.size(); ++i) {
        QFile f(files[i]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << files[i].toStdString();
        EXPECT_TRUE(f.readAll() == previous[i]) << files[i].toStdString();
    }
}

} // namespace
