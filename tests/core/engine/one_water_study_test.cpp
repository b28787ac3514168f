// An own-dataset study works out the water of each filter once and lets its pollutant runs share
// it: its tables, run log and working columns are those of the same runs made one by one, and a
// run that diverges stops the study with the same message after the same runs.
#include "core/app/run_log.h"
#include "core/calc/grid_study.h"
#include "core/engine/filter_study.h"
#include "core/exceptions.h"
#include "core/progress.h"
#include "engine_test_support.h"
#include "study_tables.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::engine;

namespace {

// What a study leaves: its tables and run log as bytes, the working columns, the error.
struct Outcome {
    QByteArray evInf, resultat, resultatb, log;
    NitrogenColumns columns;
    QString error; // the message that stopped the study, empty when it went through
};

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Outcome Leave(test::StudyTables& tables, app::RunLog& log, NitrogenColumns columns, QString error)
{
    for (store::Table* t : { &tables.evInf, &tables.resultat, &tables.resultatb })
        t->Flush();
    log.Close();
    return { Bytes(tables.evInf.filePath()), Bytes(tables.resultat.filePath()),
        Bytes(tables.resultatb.filePath()), Bytes(tables.dir.file("RUN.LOG")), std::move(columns),
        std::move(error) };
}

struct Grid {
    EngineSettings settings;
    std::vector<MaterialValues> materials;
    std::vector<int> areas;
};

int RunTotal(const Grid& grid)
{
    int runs = 0;
    for (const MaterialValues& m : grid.materials)
        runs += static_cast<int>(grid.areas.size()) * (m.CODE == 1 ? 4 : 2);
    return runs;
}

Outcome Studied(const Grid& grid, const MesureSeries& series, int threads)
{
    test::StudyTables tables;
    app::RunLog log(tables.dir.file("RUN.LOG"), true);
    calc::GridStudy study;
    study.series = &series;
    study.settings = grid.settings;
    study.materials = grid.materials;
    study.areas = grid.areas;
    study.threads = threads;
    PeakFields peaks;
    NoProgress progress;
    NitrogenColumns columns;
    QString error;
    try {
        columns = calc::RunGridStudy(study, peaks, tables.Targets(), log, progress);
    } catch (const Exception& e) {
        error = e.message();
    }
    return Leave(tables, log, std::move(columns), error);
}

// The same runs one after the other, each over the whole series, in the study's order.
Outcome OneByOne(const Grid& grid, const MesureSeries& series)
{
    test::StudyTables tables;
    app::RunLog log(tables.dir.file("RUN.LOG"), true);
    FilterStudy study(series, grid.settings);
    study.settings.page.run_total = RunTotal(grid);
    study.tables = tables.Targets();
    study.log = &log;
    QString error;
    try {
        for (const MaterialValues& m : grid.materials) {
            for (const int area : grid.areas) {
                for (const char* p : { "TKN", "COD", "TSS", "NO3" }) {
                    const QString pollutant = QLatin1String(p);
                    if (m.CODE == 1 || pollutant == QLatin1String("TKN") || pollutant == QLatin1String("NO3"))
                        study.SimulateFilter(pollutant, PollutantFromCode(pollutant), area, m);
                }
            }
        }
    } catch (const Exception& e) {
        error = e.message();
    }
    NitrogenColumns columns = error.isEmpty() ? study.nitrogenColumns() : NitrogenColumns {};
    return Leave(tables, log, std::move(columns), error);
}

// The record count of a table's header.
int ResultRows(const Outcome& o)
{
    if (o.resultat.size() < 8)
        return -1;
    const auto byte = [&](int i) { return static_cast<int>(static_cast<unsigned char>(o.resultat[i])); };
    return byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
}

void ExpectSame(const Outcome& a, const Outcome& b)
{
    EXPECT_EQ(a.error, b.error);
    EXPECT_TRUE(a.evInf == b.evInf) << "EVINF";
    EXPECT_TRUE(a.resultat == b.resultat) << "RESULTAT";
    EXPECT_TRUE(a.resultatb == b.resultatb) << "RESULTATB";
    EXPECT_TRUE(a.log == b.log) << "run log";
    EXPECT_TRUE(a.columns == b.columns) << "working columns";
}

Grid StormGrid(const char* network)
{
    Grid grid;
    grid.settings = test::DriverSettings(QString::fromLatin1(network));
    grid.settings.Debug = true;
    grid.settings.Langue = Language::English;
    grid.settings.region = test::ReferenceRegion();
    grid.settings.codPerf = test::ReferenceCodPerf();
    grid.settings.V_design = 400;
    for (const int code : { 1, 3 })
        grid.materials.push_back(test::ReferenceMaterial(code));
    return grid;
}

TEST(OneWaterStudy, WritesTheTablesAndLogOfRunsMadeOneByOne)
{
    // Storms that fill the ponds, cross the connection and reach the basin (every case of the
    // ponds on the 30 m2 combined-sewer filter), on filters from small to large.
    const MesureSeries series = test::MakeSeries(test::StormRows(500, 0.4));
    for (const char* network : { "SS", "CS" }) {
        SCOPED_TRACE(network);
        Grid grid = StormGrid(network);
        grid.areas = { 30, 90, 200 };
        const Outcome alone = OneByOne(grid, series);
        ASSERT_EQ(alone.error, QString());
        EXPECT_GT(alone.resultatb.size(), 1000);
        EXPECT_TRUE(alone.log.contains("Stopping Calculations"));
        ExpectSame(Studied(grid, series, 1), alone);
        ExpectSame(Studied(grid, series, 2), alone);
    }
}

TEST(OneWaterStudy, ARunThatDivergesStopsTheStudyAsItStopsRunsMadeOneByOne)
{
    // Hourly steps worked as they are on a 25 m2 separate-sewer filter under strong storms: the
    // drainage layer's mass balance swings until no table holds it, at a row that depends on the
    // pollutant (material 3: "NO3" after "TKN" at row 46, "TKN" at row 75; material 1: "TKN" at
    // row 48).
    // One by one the first run to diverge in the study's order stops it, after the runs before
    // it were published, and the runs of a filter that shared its water do the same.
    Grid grid = StormGrid("SS");
    const struct {
        int rows;
        std::vector<int> codes; // materials
        std::vector<int> areas;
        const char* stoppedBy; // the start of the message
        int results; // RESULTAT rows published
    } cases[] = {
        // The "NO3" run diverges first, but the "TKN" run before it stops the study.
        { 200, { 3 }, { 25 }, "The calculation diverges on 04/06/2023 at 02:00:00 (row 75 of", 0 },
        // The "TKN" run goes through, the "NO3" run following its water stops the study.
        { 60, { 3 }, { 25 }, "The calculation diverges on 02/06/2023 at 21:00:00 (row 46 of", 1 },
        // The runs of a first filter go through, whichever cell a thread finishes first.
        { 60, { 1, 3 }, { 60, 25 }, "The calculation diverges on 02/06/2023 at 23:00:00 (row 48 of", 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stoppedBy);
        const MesureSeries series = test::MakeSeries(test::StormRows(c.rows, 2.0));
        grid.materials.clear();
        for (const int code : c.codes)
            grid.materials.push_back(test::ReferenceMaterial(code));
        grid.areas = c.areas;
        const Outcome alone = OneByOne(grid, series);
        ASSERT_TRUE(alone.error.startsWith(QLatin1String(c.stoppedBy))) << alone.error.toStdString();
        for (const int threads : { 1, 2 }) {
            const Outcome studied = Studied(grid, series, threads);
            ExpectSame(studied, alone);
            EXPECT_EQ(ResultRows(studied), c.results) << threads << " threads";
        }
    }
}

} // namespace
