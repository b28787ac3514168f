// The TKN -> NO3 pair: what a "TKN" run leaves in MESURE.DBF and an "NO3" run reads back is the
// same whether the columns travel through the table or stay in memory.
#include "core/engine/filter_study.h"
#include "core/engine/run_log_lines.h"
#include "core/exceptions.h"
#include "engine_test_support.h"
#include "study_tables.h"

#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::engine;

namespace {

TEST(NitrogenColumns, ThroughMesureOrInMemoryGiveTheSameRuns)
{
    for (const char* network : { "SS", "CS" }) {
        SCOPED_TRACE(network);
        test::StudyTables file;
        test::StudyTables memory;
        // Values with more decimals than the table keeps: both studies read them as stored.
        std::vector<test::Row> rows = test::StormRows(150, 0.35);
        for (test::Row& r : rows)
            r.tkn += 0.123456789;
        const MesureSeries made = test::MakeSeries(rows);
        file.FillMesure(made);
        memory.FillMesure(made);
        const MesureSeries series = LoadMesureSeries(file.mesure);
        EXPECT_NE(series.TKN[3], made.TKN[3]); // the table kept six decimals

        const EngineSettings settings = test::DriverSettings(QString::fromLatin1(network));
        FilterStudy throughFile(series, settings);
        throughFile.mesure = &file.mesure;
        throughFile.tables = file.Targets();
        FilterStudy inMemory(series, settings);
        inMemory.tables = memory.Targets();

        for (const double An : { 40.0, 120.0 }) {
            for (const char* pollutant : { "TKN", "NO3" }) {
                const double a = throughFile.SimulateFilter(pollutant, PollutantFromCode(pollutant), An);
                const double b = inMemory.SimulateFilter(pollutant, PollutantFromCode(pollutant), An);
                EXPECT_EQ(a, b) << pollutant << " " << An;
                EXPECT_EQ(RunLogLines(throughFile.lastResult(), settings, 0),
                    RunLogLines(inMemory.lastResult(), settings, 0));
            }
            // The columns as the table holds them after the TKN run are the ones kept in memory.
            const NitrogenColumns inTable = LoadNitrogenColumns(file.mesure);
            EXPECT_EQ(inTable, inMemory.nitrogenColumns());
            EXPECT_EQ(inTable, throughFile.nitrogenColumns());
            double nitrified = 0;
            for (const double v : inTable.TKNNO3F1)
                nitrified += v;
            EXPECT_NE(nitrified, 0.0); // the pair carries something
            EXPECT_EQ(inTable.TKNNO3F1[0], 0.0); // leading dry rows are cleared
            EXPECT_EQ(inTable.VDREMTOTF1[1], 0.0);
        }
        for (const char* field : { "CONC", "FLUX", "LOAD", "PSC" })
            EXPECT_EQ(test::StudyTables::Column(file.resultat, field),
                test::StudyTables::Column(memory.resultat, field));
        EXPECT_EQ(test::StudyTables::Column(file.resultatb, "CONC"),
            test::StudyTables::Column(memory.resultatb, "CONC"));
    }
}

TEST(NitrogenColumns, SeparateSewerRunLeavesTheSecondCompartmentColumnsOfSimulatedRows)
{
    std::vector<test::Row> rows = test::StormRows(70, 0.3);
    MesureSeries series = test::MakeSeries(rows);
    std::fill(series.nitrogen.TKNNO3F2.begin(), series.nitrogen.TKNNO3F2.end(), -1.5);
    FilterStudy study(series, test::DriverSettings("SS"));
    study.SimulateFilter("TKN", Pollutant::TKN, 60.0);
    const NitrogenColumns& c = study.nitrogenColumns();
    // Rows 0 and 1 are dry and cleared; from row 2 on f1 is written and f2 kept.
    EXPECT_EQ(c.TKNNO3F2[0], 0.0);
    EXPECT_EQ(c.TKNNO3F2[1], 0.0);
    EXPECT_EQ(c.TKNNO3F2[2], 0.0); // the first simulated row is cleared before it is simulated
    EXPECT_EQ(c.TKNNO3F2[3], -1.5);
    EXPECT_EQ(c.TKNNO3F2.back(), -1.5);
}

TEST(NitrogenColumns, WrittenAndLoadedInRecordOrder)
{
    test::StudyTables tables;
    const MesureSeries series = test::MakeSeries(test::StormRows(10, 1.0));
    tables.FillMesure(series);
    NitrogenColumns c = series.nitrogen;
    for (std::size_t i = 0; i < c.size(); ++i) {
        c.TKNNO3F1[i] = static_cast<double>(i) * 0.25;
        c.VDREMTOTF2[i] = -static_cast<double>(i) * 1.5;
    }
    WriteNitrogenColumns(tables.mesure, c);
    EXPECT_EQ(LoadNitrogenColumns(tables.mesure), c);
    c.TKNNO3F1.pop_back();
    c.TKNNO3F2.pop_back();
    c.VDREMTOTF1.pop_back();
    c.VDREMTOTF2.pop_back();
    EXPECT_THROW(WriteNitrogenColumns(tables.mesure, c), EInvalidOperation);
}

} // namespace
