#include "core/calc/grid_study.h"

#include "core/app/run_log.h"
#include "core/calc/run_board.h"
#include "core/engine/sizing_engine.h"
#include "core/exceptions.h"
#include "core/progress.h"
#include "core/store/table.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

namespace nimbel::calc {

namespace {

struct RunSpec {
    std::size_t material;
    int area;
    engine::Pollutant pollutant;
    int run_index;
};

// One cell: its runs in order, "TKN" first and "NO3" last.
struct Cell {
    std::vector<std::size_t> runs; // indices into the run list
};

void BuildRuns(const GridStudy& study, std::vector<RunSpec>& runs, std::vector<Cell>& cells)
{
    int index = study.first_run_index;
    for (std::size_t m = 0; m < study.materials.size(); ++m) {
        for (const int area : study.areas) {
            Cell cell;
            using engine::Pollutant;
            for (const Pollutant pollutant :
                { Pollutant::TKN, Pollutant::COD, Pollutant::TSS, Pollutant::NO3 }) {
                const bool everyMaterial = pollutant == Pollutant::TKN || pollutant == Pollutant::NO3;
                if (!everyMaterial && study.materials[m].CODE != 1)
                    continue;
                cell.runs.push_back(runs.size());
                runs.push_back({ m, area, pollutant, index++ });
            }
            cells.push_back(std::move(cell));
        }
    }
}

engine::EngineSettings CellSettings(const GridStudy& study, std::size_t material, int runTotal)
{
    engine::EngineSettings settings = study.settings;
    settings.material = study.materials[material];
    settings.page.run_total = runTotal;
    return settings;
}

// Runs one cell, its runs on one water, on `columns`, the working columns of the calling thread,
// and puts the runs on the board up to the first that fails. Every "TKN" run of a study writes
// the same rows of them (the leading dry rows, and in each simulated row those of the network's
// compartments), so after a cell they hold what a fresh copy of the series' columns would, and a
// thread's cells can take them one after the other. A cancel request is heeded before the cell,
// as a failure of its first run.
void RunCell(const GridStudy& study, const std::vector<RunSpec>& runs, const Cell& cell, int runTotal,
    RunBoard& board, const Progress& cancel, engine::NitrogenColumns& columns)
{
    if (cell.runs.empty())
        return;
    try {
        cancel.ThrowIfCancelled(study.settings.Langue);
        std::vector<engine::RunRequest> requests;
        for (const std::size_t r : cell.runs) {
            const RunSpec& planned = runs[r];
            requests.push_back({ engine::PollutantCode(planned.pollutant), planned.pollutant,
                static_cast<double>(planned.area), planned.run_index, &columns });
        }
        const engine::SizingEngine engine(
            CellSettings(study, runs[cell.runs.front()].material, runTotal), *study.series);
        std::vector<engine::RunOutcome> outcomes = engine.RunOnOneWater(requests);
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            if (outcomes[i].error)
                board.Fail(cell.runs[i], outcomes[i].error);
            if (!outcomes[i].result)
                break;
            board.Put(cell.runs[i], std::move(*outcomes[i].result));
        }
    } catch (...) {
        board.Fail(cell.runs.front(), std::current_exception());
    }
}

} // namespace

engine::NitrogenColumns RunGridStudy(const GridStudy& study, engine::PeakFields& peaks,
    const engine::ResultTables& tables, app::RunLog& log, Progress& progress, engine::ContinuityWatch* water)
{
    std::vector<RunSpec> runs;
    std::vector<Cell> cells;
    BuildRuns(study, runs, cells);
    const int runTotal = static_cast<int>(runs.size());
    if (runs.empty())
        return study.series->nitrogen;

    RunBoard board(runs.size());
    const engine::PeakFields peaksBefore = peaks;
    std::vector<engine::NitrogenColumns> lastColumns(1);
    const auto runCell = [&](std::size_t c, engine::NitrogenColumns& columns) {
        RunCell(study, runs, cells[c], runTotal, board, progress, columns);
        if (c + 1 == cells.size())
            lastColumns[0] = columns; // only the last cell's columns outlive the study
    };

    progress.SetRange(0, 100);
    const QString head = study.settings.Langue == Language::English
        ? QStringLiteral("CALCULATION IN PROGRESS ")
        : QStringLiteral("CALCUL EN COURS ");
    std::size_t shown = static_cast<std::size_t>(-1);
    const auto report = [&](std::size_t done) {
        if (done == shown)
            return;
        shown = done;
        progress.SetInfo(head + QString::number(done) + QLatin1Char('/') + QString::number(runTotal));
        progress.SetPosition(static_cast<int>(100 * done / runs.size()));
    };
    const auto publish = [&](std::size_t r) {
        std::optional<engine::RunResult> result = board.Take(r, report);
        if (!result)
            return false;
        engine::PublishRun(*result, CellSettings(study, runs[r].material, runTotal), peaks, tables, log);
        if (water)
            water->Add(*result);
        return true;
    };

    if (study.threads <= 1) {
        engine::NitrogenColumns columns = study.series->nitrogen;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            runCell(c, columns);
            for (const std::size_t r : cells[c].runs) {
                if (!publish(r))
                    break;
            }
            if (board.Error())
                break;
        }
    } else {
        std::atomic<std::size_t> nextCell { 0 };
        const auto work = [&] {
            // Cells are taken in order: once one starts after a failed run, every cell before
            // that run has been taken and goes through.
            std::optional<engine::NitrogenColumns> columns; // the worker's own
            for (std::size_t c = nextCell++; c < cells.size(); c = nextCell++) {
                if (cells[c].runs.empty())
                    continue;
                if (board.StopsBefore(cells[c].runs.front()))
                    break;
                try {
                    if (!columns)
                        columns = study.series->nitrogen;
                    runCell(c, *columns);
                } catch (...) { // no memory left for the columns
                    board.Fail(cells[c].runs.front(), std::current_exception());
                }
            }
        };
        // The guard exists before the first thread does: whatever is thrown from here on, every
        // thread started is stopped and joined.
        std::vector<std::thread> workers;
        struct Join {
            std::vector<std::thread>& workers;
            RunBoard& board;
            ~Join()
            {
                board.Stop();
                for (std::thread& w : workers)
                    w.join();
            }
        } join { workers, board };
        const int threads = std::min(study.threads, static_cast<int>(cells.size()));
        workers.reserve(static_cast<std::size_t>(threads));
        for (int t = 0; t < threads; ++t) {
            try {
                workers.emplace_back(work);
            } catch (const std::system_error& e) {
                // The system gives no more threads: those started share the cells.
                if (workers.empty())
                    throw Exception((study.settings.Langue == Language::English
                            ? QStringLiteral("Cannot start a thread of the study: %1")
                            : QStringLiteral("Impossible de démarrer un fil de calcul de l'étude : %1"))
                                        .arg(QString::fromLocal8Bit(e.what())));
                break;
            }
        }
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (!publish(r))
                break;
        }
    }
    if (const std::exception_ptr error = board.Error()) {
        try {
            std::rethrow_exception(error);
        } catch (const EAbort&) {
            // A cancelled study leaves no half grid behind: the tables empty, the peaks as they were.
            peaks = peaksBefore;
            for (store::Table* table : { tables.evInf, tables.resultat, tables.resultatb }) {
                if (table)
                    table->Zap();
            }
            throw;
        }
    }
    if (lastColumns[0].size() != study.series->size())
        return study.series->nitrogen;
    return std::move(lastColumns[0]);
}

} // namespace nimbel::calc
