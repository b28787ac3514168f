// Whole runs on small hand-made series: what a run writes to its tables, events, the grace
// period, the design volume, progress, the peak fields and the run log of a study.
#include "core/app/run_log.h"
#include "core/engine/filter_study.h"
#include "core/engine/sizing_engine.h"
#include "core/progress.h"
#include "engine_test_support.h"
#include "study_tables.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::engine;

namespace {

// Feeds short series with known volumes through the sizing engine and compares the counts, sums
// and written rows with hand-worked numbers. Some tests call SizingEngine::Run and look only at
// the returned result; the others go through FilterStudy, which also fills tables and log and
// carries the run number and the peaks from one run to the next. Tables, progress and log are
// attached to the study before SimulateFilter, and lastResult describes the latest run.
// RecordingProgress keeps the calls in order, so that a test can compare a whole sequence.
class RecordingProgress : public Progress {
public:
    void SetRange(int minimum, int maximum) override { ranges.push_back({ minimum, maximum }); }
    void SetPosition(int position) override { positions.push_back(position); }
    void SetInfo(const QString& text) override { infos.append(text); }
    std::vector<std::pair<int, int>> ranges;
    std::vector<int> positions;
    QStringList infos;
};

// Only the inflow is given; the concentrations keep the defaults of Row (COD 60, TKN 6, TSS 120,
// NO3 2 mg/l).
std::vector<test::Row> Inflows(std::initializer_list<double> inflows)
{
    std::vector<test::Row> rows;
    for (const double v : inflows)
        rows.push_back({ v });
    return rows;
}

// `wet` rows of `inflow` m3, `dry` rows without inflow, `wet` rows again.
std::vector<test::Row> TwoStorms(int wet, double inflow, int dry)
{
    std::vector<test::Row> rows;
    for (int i = 0; i < wet; ++i)
        rows.push_back({ inflow });
    for (int i = 0; i < dry; ++i)
        rows.push_back({ 0.0 });
    // Half the inflow tells the second storm from the first: TwoStorms(3, 2.0, 30) gives events of
    // 6 and 3 m3. With no dry rows both parts join into one event.
    for (int i = 0; i < wet; ++i)
        rows.push_back({ inflow / 2 });
    return rows;
}

// The highest inflow equals the threshold, which fixes the comparison: 0.05 itself still counts as
// dry. The run must nevertheless end with one event of zero and write its result rows.
TEST(EngineRun, AllDrySeriesIsPassedOverAndLeavesOneEmptyEvent)
{
    test::StudyTables tables;
    // Inflows at or below the 0.05 m3 threshold; working columns left over from an earlier run.
    MesureSeries series = test::MakeSeries(Inflows({ 0.0, 0.05, 0.01, 0.05 }));
    // The -7.5 marks leftovers: if a row that is passed over kept its old value, the column check
    // below would show it instead of 0.
    for (auto* column : { &series.nitrogen.TKNNO3F1, &series.nitrogen.TKNNO3F2, &series.nitrogen.VDREMTOTF1,
             &series.nitrogen.VDREMTOTF2 })
        std::fill(column->begin(), column->end(), -7.5);
    tables.FillMesure(series);
    FilterStudy study(series, test::DriverSettings());
    study.tables = tables.Targets();
    // Optional, as the other tests here leave it unset. This test needs it because the four
    // working columns are read back from this table.
    study.mesure = &tables.mesure;
    EXPECT_EQ(study.SimulateFilter("TKN", Pollutant::TKN, 80.0), 0.0);

    const RunResult& r = study.lastResult();
    EXPECT_EQ(r.NbTsOutflow, 0);
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].event_in_tot, 0.0); // rows passed over count nowhere
    EXPECT_EQ(r.F_in_tot, 0.0);
    for (const char* field : { "TKNNO3F1", "TKNNO3F2", "VDREMTOTF1", "VDREMTOTF2" })
        EXPECT_EQ(test::StudyTables::Column(tables.mesure, field), std::vector<double>(4, 0.0)) << field;
    EXPECT_EQ(test::StudyTables::Column(tables.evInf, "INFLOW"), std::vector<double> { 0.0 });
    EXPECT_EQ(test::StudyTables::Column(tables.resultatb, "CONC"), std::vector<double> { 0.0 });
    ASSERT_EQ(tables.resultat.RecordCount(), 1u);
    tables.resultat.First();
    EXPECT_EQ(tables.resultat.AsInteger("MAT"), 1);
    EXPECT_EQ(tables.resultat.AsString("POL"), QStringLiteral("TKN"));
    EXPECT_EQ(tables.resultat.AsFloat("SUR"), 80.0);
    for (const char* field : { "CONC", "FLUX", "LOAD", "PSC" })
        EXPECT_EQ(tables.resultat.AsFloat(field), 0.0) << field;
    // Each run raises the number by one, starting from 1: 2 after this single run, 4 after the
    // three runs of a later test.
    EXPECT_EQ(study.run_index, 2);
}

// A series without rows still goes through all the reporting: the range, position 0, the info line
// and one row in each table checked here.
TEST(EngineRun, EmptySeriesSimulatesNothingAndShowsItsProgress)
{
    test::StudyTables tables;
    const MesureSeries series;
    EngineSettings settings = test::DriverSettings();
    FilterStudy study(series, settings);
    RecordingProgress progress;
    study.progress = &progress;
    study.tables = tables.Targets();
    // Set by hand to show that the info text takes its first number from the study; the 8 after
    // the slash is run_total from DriverSettings.
    study.run_index = 3;
    EXPECT_EQ(study.SimulateFilter("COD", Pollutant::COD, 443.7), 0.0);
    EXPECT_EQ(progress.ranges, (std::vector<std::pair<int, int>> { { 0, 100 } }));
    EXPECT_EQ(progress.positions, std::vector<int> { 0 });
    EXPECT_EQ(progress.infos, QStringList { QStringLiteral("CALCULATION IN PROGRESS 3/8") });
    // 443.7 is chosen because truncating gives 443 while rounding to a field without decimals
    // would give 444.
    EXPECT_EQ(test::StudyTables::Column(tables.resultat, "SUR"), std::vector<double> { 443.0 }); // Trunc(An)
    EXPECT_EQ(test::StudyTables::Column(tables.resultatb, "FLUX"), std::vector<double> { 0.0 });
    EXPECT_EQ(test::StudyTables::Column(tables.evInf, "INFLOW"), std::vector<double> { 0.0 });
}

// With 200 rows each percent lasts for two rows, so a position sent per row instead of per change
// would show up as a duplicate.
TEST(EngineRun, ProgressMovesWithTheWholePercentAndNamesTheRunInTheLanguage)
{
    const MesureSeries series = test::MakeSeries(test::StormRows(200, 0.3));
    for (const Language langue : { Language::French, Language::English }) {
        EngineSettings settings = test::DriverSettings();
        settings.Langue = langue;
        RecordingProgress progress;
        // The last value of the run description is the run number shown before the slash; the
        // search run further down leaves it out.
        SizingEngine(settings, series).Run({ "x", Pollutant::TSS, 100.0, 5 }, progress);
        std::vector<int> expected { 0 };
        // The sequence stops at 99, since the last row gives Trunc(100 x 199 / 200) = 99. The 0 at
        // the start appears once, although row 0 and row 1 both come to 0.
        for (int p = 1; p <= 99; ++p) // rows 0..199: Trunc(100 x i / 200)
            expected.push_back(p);
        EXPECT_EQ(progress.positions, expected);
        EXPECT_EQ(progress.infos,
            QStringList { langue == Language::English ? QStringLiteral("CALCULATION IN PROGRESS 5/8")
                                                      : QStringLiteral("CALCUL EN COURS 5/8") });
    }
    EngineSettings search = test::DriverSettings();
    search.mode = StudyMode::ApplicabilityTest;
    RecordingProgress progress;
    SizingEngine(search, series).Run({ "1", Pollutant::TKN, 100.0 }, progress);
    EXPECT_TRUE(progress.infos.isEmpty()); // the search shows no run count
}

// A new event needs a dry time strictly longer than the gap. The time is summed in days, one step
// after the other, so rounding in that sum decides the cases of exactly 24 h.
TEST(EngineRun, DrySpellOfExactlyTheEventGapDoesNotOpenANewEvent)
{
    // For each time step the two cases lie one row apart around 24 h, so a change in the
    // comparison or in the way of summing turns at least one of them.
    const struct {
        double tstep; // h
        int dryRows;
        std::size_t events;
    } cases[] = {
        { 1.0, 24, 1 }, // 24 x (1/24) adds up to 0.9999999999999996 day: not beyond 24 h
        { 1.0, 25, 2 },
        { 0.1, 240, 1 },
        { 0.1, 241, 2 },
        // Added step by step as written, 48 half hours come to 1.0000000000000007 day, just
        // beyond 24 h: the gap of exactly 24 h opens an event with this time step.
        { 0.5, 48, 2 },
        { 0.5, 47, 1 },
    };
    for (const auto& c : cases) {
        EngineSettings settings = test::DriverSettings();
        // The settings and the time stamps of the series must carry the same step, so c.tstep goes
        // into both.
        settings.constants.tstep = c.tstep;
        const MesureSeries series
            = test::MakeSeries(TwoStorms(3, 2.0, c.dryRows), QDate(2023, 6, 1), c.tstep);
        NoProgress progress;
        const RunResult r = SizingEngine(settings, series).Run({ "x", Pollutant::TKN, 100.0 }, progress);
        // ASSERT, because the lines below index the events; the message names the failing case.
        ASSERT_EQ(r.events.size(), c.events) << c.tstep << " h x " << c.dryRows;
        if (c.events == 2) {
            EXPECT_EQ(r.events[0].event_in_tot, 6.0); // 3 x 2 m3
            EXPECT_EQ(r.events[1].event_in_tot, 3.0); // 3 x 1 m3
        } else {
            // Without a new event the two storms add up in one: 6 + 3 = 9 m3.
            EXPECT_EQ(r.events[0].event_in_tot, 9.0);
        }
    }
}

// Six hourly rows lie wholly within the grace period and seven reach past it, so the pair pins
// down where it ends.
TEST(EngineRun, NothingCountsAsAPeakWithinTheGracePeriod)
{
    // Hourly rows of 5 m3 from the first row on: an event of n hours.
    for (const int hours : { 6, 7 }) {
        std::vector<test::Row> rows(static_cast<std::size_t>(hours), test::Row { 5.0 });
        const MesureSeries series = test::MakeSeries(rows);
        NoProgress progress;
        const RunResult r
            = SizingEngine(test::DriverSettings(), series).Run({ "x", Pollutant::TKN, 100.0 }, progress);
        // There is outflow in both cases, so the zero peak at 6 hours comes from the grace period
        // and not from a filter that gave no water.
        EXPECT_GT(r.NbTsOutflow, 0) << hours;
        if (hours == 6) {
            EXPECT_EQ(r.real_peak_ma_cc, 0.0);
            EXPECT_EQ(r.Abs_peak_ma_cc, 0.0);
        } else {
            EXPECT_GT(r.real_peak_ma_cc, 0.0);
            // With a single event of 7 x 5 = 35 m3, far below the design volume of 1000, both
            // fields must hold the same number.
            EXPECT_EQ(r.real_peak_ma_cc, r.Abs_peak_ma_cc);
        }
    }
}

TEST(EngineRun, EventsBeyondTheDesignVolumeGiveNoResultRows)
{
    // One storm of 5 x 6 = 30 m3.
    const MesureSeries series = test::MakeSeries(TwoStorms(5, 6.0, 0));
    // Without dry rows the weaker second half joins the first storm, so the event holds 45 m3. It
    // is dropped against 29 but still counts against 45: a volume equal to the limit is not beyond
    // it.
    for (const double V_design : { 29.0, 45.0 }) {
        test::StudyTables tables;
        EngineSettings settings = test::DriverSettings();
        settings.V_design = V_design;
        FilterStudy study(series, settings);
        study.tables = tables.Targets();
        const double peak = study.SimulateFilter("TKN", Pollutant::TKN, 60.0);
        const RunResult& r = study.lastResult();
        ASSERT_EQ(r.events.size(), 1u);
        // Compared exactly, since the second limit tests the boundary only if the event volume
        // equals it to the last bit.
        ASSERT_EQ(r.events[0].event_in_tot, 45.0); // 30 + 5 x 3
        if (V_design < 45) {
            // The dropped event leaves no row in resultatb, yet resultat still gets its row for
            // the run, with zeros for CONC and FLUX.
            EXPECT_EQ(peak, 0.0);
            EXPECT_EQ(tables.resultatb.RecordCount(), 0u);
            EXPECT_EQ(test::StudyTables::Column(tables.resultat, "CONC"), std::vector<double> { 0.0 });
            EXPECT_EQ(test::StudyTables::Column(tables.resultat, "FLUX"), std::vector<double> { 0.0 });
        } else {
            EXPECT_GT(peak, 0.0);
            EXPECT_EQ(peak, r.events[0].event_peak_ma_cc);
            EXPECT_EQ(tables.resultatb.RecordCount(), 1u);
        }
        // LOAD = RoundTo(45 / 60, 2) = 0.75 m3 per m2 either way.
        EXPECT_EQ(test::StudyTables::Column(tables.resultat, "LOAD"), std::vector<double> { 0.75 });
    }
}

// Thirty dry hours exceed the 24 h gap, so there are two events. The mode holds back the result
// rows of both tables but not the event inflows.
TEST(EngineRun, ApplicabilityTestRunsWriteNoResultRowsButFillTheEventInflows)
{
    test::StudyTables tables;
    const MesureSeries series = test::MakeSeries(TwoStorms(3, 2.0, 30));
    EngineSettings settings = test::DriverSettings();
    settings.mode = StudyMode::ApplicabilityTest;
    FilterStudy study(series, settings);
    study.tables = tables.Targets();
    study.SimulateFilter("A_Max", Pollutant::TKN, 100.0);
    EXPECT_EQ(tables.resultat.RecordCount(), 0u);
    EXPECT_EQ(tables.resultatb.RecordCount(), 0u);
    EXPECT_EQ(test::StudyTables::Column(tables.evInf, "INFLOW"), (std::vector<double> { 6.0, 3.0 }));
}

// The inflow of an event follows from the series and not from material, pollutant or area, so a
// later run that wrote it again would only duplicate the rows.
TEST(EngineRun, OnlyTheFirstRunOfAStudyFillsTheEventInflows)
{
    test::StudyTables tables;
    const MesureSeries series = test::MakeSeries(TwoStorms(3, 2.5, 30));
    FilterStudy study(series, test::DriverSettings());
    study.tables = tables.Targets();
    study.SimulateFilter("TKN", Pollutant::TKN, 100.0);
    const std::vector<double> first = test::StudyTables::Column(tables.evInf, "INFLOW");
    EXPECT_EQ(first, (std::vector<double> { 7.5, 3.75 }));
    // Material, pollutant and area all change between the runs, and the stored inflows must stay
    // as they were.
    study.settings.material = test::ReferenceMaterial(2);
    study.SimulateFilter("COD", Pollutant::COD, 50.0);
    study.SimulateFilter("TKN", Pollutant::TKN, 200.0);
    EXPECT_EQ(test::StudyTables::Column(tables.evInf, "INFLOW"), first);
    EXPECT_EQ(tables.resultat.RecordCount(), 3u);
    // Two events in each of three runs make six rows here, against one row per run in resultat.
    EXPECT_EQ(tables.resultatb.RecordCount(), 6u);
    EXPECT_EQ(study.run_index, 4);
}

// The study keeps a separate peak field for each pollutant tested here, which a later run can
// raise but not lower. An area of 400 gives the higher TKN peak and 40 the lower, so after both
// runs the field must still hold the first; the COD run sets its own field.
TEST(EngineRun, PeakFieldsLiveAcrossRunsAndTheLogIsUtf8)
{
    test::TempDir dir;
    const QString logPath = dir.file("nimbel.log");
    const MesureSeries series = test::MakeSeries(test::StormRows(120, 0.4));
    EngineSettings settings = test::DriverSettings();
    // The é takes two bytes in UTF-8, so a log written in a one-byte encoding would fail the count
    // of material lines below.
    settings.material.NOM = QStringLiteral("Sable + zéolite");
    FilterStudy study(series, settings);
    double firstPeak = 0;
    {
        // The log lives only within this block and is closed before the file is read. The study
        // still points to it afterwards, so no run may follow the block; only stored results are
        // read from there on.
        app::RunLog log(logPath, true);
        study.log = &log;
        study.SimulateFilter("TKN", Pollutant::TKN, 400.0);
        firstPeak = study.lastResult().peak_C_out;
        study.SimulateFilter("TKN", Pollutant::TKN, 40.0); // a lower step peak than the first run's
        // Guards the premise: if the second run did not peak lower, the checks below could not
        // tell a kept maximum from a plain overwrite.
        ASSERT_LT(study.lastResult().peak_C_out, firstPeak);
        study.SimulateFilter("COD", Pollutant::COD, 400.0);
        log.Close();
    }
    EXPECT_EQ(study.peaks.NH4_N_peak_cc, firstPeak);
    EXPECT_EQ(study.peaks.COD_peak_cc, study.lastResult().peak_C_out);
    QFile file(logPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Built with the program's own formatter and six decimals, so the expected line matches the
    // log text character by character.
    const QString peakLine
        = QStringLiteral("NH4_N_peak_cc = ") + app::ProgramFormat::Program().FormatFixed(firstPeak, 6);
    EXPECT_EQ(lines.count(peakLine), 2); // the second run prints the higher peak of the first
    EXPECT_EQ(lines.count(QStringLiteral("Material = Sable + zéolite")), 3);
    // The number at the end sets the runs apart, so three runs give this exact line once.
    EXPECT_EQ(lines.count(QStringLiteral("Stopping Calculations 2")), 1);
    EXPECT_EQ(lines.first(), QStringLiteral("Starting Calculations TKN"));
}

// The log is open and attached to the study, so it stays empty because of the Debug setting alone.
TEST(EngineRun, DebugOffWritesNoRunLog)
{
    test::TempDir dir;
    const MesureSeries series = test::MakeSeries(TwoStorms(3, 2.0, 5));
    EngineSettings settings = test::DriverSettings();
    settings.Debug = false;
    FilterStudy study(series, settings);
    app::RunLog log(dir.file("nimbel.log"), true);
    study.log = &log;
    study.SimulateFilter("TKN", Pollutant::TKN, 40.0);
    // Closed before the size is taken, so that any text still held in memory would count.
    log.Close();
    EXPECT_EQ(QFile(dir.file("nimbel.log")).size(), 0);
}

} // namespace
