// Runs share nothing: one engine serving two threads gives exactly what one thread gives.
#include "core/engine/run_log_lines.h"
#include "core/engine/sizing_engine.h"
#include "core/progress.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>
#include <thread>

using namespace nimbel;
using namespace nimbel::engine;

namespace {

struct Cell {
    const char* pollutant;
    double An;
};

// Runs the cells from, from + step, from + 2 x step and so on. The result is as long as cells, and
// slots of skipped cells stay empty, so an index means the same cell in every result.
std::vector<QStringList> RunCells(
    const SizingEngine& engine, const std::vector<Cell>& cells, std::size_t from, std::size_t step)
{
    std::vector<QStringList> out(cells.size());
    NoProgress progress;
    for (std::size_t i = from; i < cells.size(); i += step) {
        const QString p = QString::fromLatin1(cells[i].pollutant);
        // The run number comes from the cell's position, not from the order of execution, so it is
        // the same whichever thread makes the run.
        const RunResult r
            = engine.Run({ p, PollutantFromCode(p), cells[i].An, static_cast<int>(i) + 1 }, progress);
        out[i] = RunLogLines(r, engine.settings(), r.peak_C_out);
        // 17 significant digits tell any two different doubles apart, so comparing the strings
        // compares the exact values.
        out[i].append(QString::number(r.real_peak_ma_cc, 'g', 17));
        if (r.nitrogen) {
            for (const double v : r.nitrogen->TKNNO3F1)
                out[i].append(QString::number(v, 'g', 17));
        }
    }
    return out;
}

TEST(ParallelRuns, TwoThreadsGiveWhatOneThreadGives)
{
    for (const char* network : { "SS", "CS" }) {
        const MesureSeries series = test::MakeSeries(test::StormRows(600, 0.4));
        const SizingEngine engine(test::DriverSettings(QString::fromLatin1(network)), series);
        std::vector<Cell> cells;
        // Pollutants vary fastest: TKN and TSS land on even indexes, COD and NO3 on odd ones, so
        // both threads work on each area.
        for (const double An : { 30.0, 60.0, 90.0, 150.0 })
            for (const char* p : { "TKN", "COD", "TSS", "NO3" })
                cells.push_back({ p, An });
        const std::vector<QStringList> sequential = RunCells(engine, cells, 0, 1);
        // Each vector is assigned by one thread and read only after both joins.
        std::vector<QStringList> even;
        std::vector<QStringList> odd;
        std::thread a([&] { even = RunCells(engine, cells, 0, 2); });
        std::thread b([&] { odd = RunCells(engine, cells, 1, 2); });
        a.join();
        b.join();
        for (std::size_t i = 0; i < cells.size(); ++i)
            EXPECT_EQ(i % 2 == 0 ? even[i] : odd[i], sequential[i]) << network << " cell " << i;
    }
}

} // namespace
