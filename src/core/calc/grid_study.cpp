#include "core/calc/grid_study.h"

#include "core/app/run_log.h"
#include "core/engine/sizing_engine.h"
#include "core/exceptions.h"
#include "core/progress.h"
#include "core/store/table.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace nimbel::calc {

namespace {

struct RunSpec {
    std::size_t material;
    int area;
    QString pollutant;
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
            for (const char* code : { "TKN", "COD", "TSS", "NO3" }) {
                const QString pollutant = QLatin1String(code);
                const bool everyMaterial
                    = pollutant == QLatin1String("TKN") || pollutant == QLatin1String("NO3");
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

// Runs of the whole study, shared by the workers and the publishing thread.
class RunBoard {
public:
    explicit RunBoard(std::size_t runs)
        : results_(runs)
    {
    }

    void Put(std::size_t run, engine::RunResult result)
    {
        {
            const std::lock_guard lock(mutex_);
            results_[run] = std::move(result);
            ++done_;
        }
        changed_.notify_all();
    }
    void Fail(std::exception_ptr error)
    {
        {
            const std::lock_guard lock(mutex_);
            if (!error_)
                error_ = error;
            stop_ = true;
        }
        changed_.notify_all();
    }
    bool Stopped() const { return stop_.load(); }
    void Stop() { stop_ = true; }

    // Waits until run `run` is done or the study failed; reports the runs done meanwhile. The
    // report is made with the board unlocked: a slow one must not hold up the runs that finish.
    template <typename Report> std::optional<engine::RunResult> Take(std::size_t run, Report&& report)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            const std::size_t done = done_;
            lock.unlock();
            report(done);
            lock.lock();
            if (results_[run])
                break;
            if (error_)
                return std::nullopt;
            changed_.wait(lock, [&] { return done_ != done || error_; });
        }
        std::optional<engine::RunResult> result = std::move(results_[run]);
        results_[run].reset();
        return result;
    }
    std::exception_ptr Error()
    {
        const std::lock_guard lock(mutex_);
        return error_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<engine::RunResult>> results_;
    std::size_t done_ = 0;
    std::exception_ptr error_;
    std::atomic<bool> stop_ { false };
};

// Runs one cell on its own copy of the working columns; returns the columns its "TKN" run left.
// A cancel request is heeded before each run.
engine::NitrogenColumns RunCell(const GridStudy& study, const std::vector<RunSpec>& runs, const Cell& cell,
    int runTotal, RunBoard& board, const Progress& cancel)
{
    engine::NitrogenColumns columns = study.series->nitrogen;
    NoProgress quiet;
    for (const std::size_t r : cell.runs) {
        if (board.Stopped())
            break;
        cancel.ThrowIfCancelled(study.settings.Langue);
        const RunSpec& planned = runs[r];
        const engine::SizingEngine engine(CellSettings(study, planned.material, runTotal), *study.series);
        engine::RunResult result
            = engine.Run({ planned.pollutant, planned.pollutant, static_cast<double>(planned.area),
                             planned.run_index, &columns },
                quiet);
        board.Put(r, std::move(result));
    }
    return columns;
}

} // namespace

engine::NitrogenColumns RunGridStudy(const GridStudy& study, engine::PeakFields& peaks,
    const engine::ResultTables& tables, app::RunLog& log, Progress& progress, engine::ContinuityWatch* water)
{
    std::vector<RunSpec> runs;
    std::vector<Cell> cells;
    BuildRuns(study, runs, cells);
    const int runTotal = static_cast<int>(runs.size());
    engine::NitrogenColumns last = study.series->nitrogen;
    if (runs.empty())
        return last;

    RunBoard board(runs.size());
    const engine::PeakFields peaksBefore = peaks;
    std::vector<engine::NitrogenColumns> lastColumns(1);
    const auto runCell = [&](std::size_t c) {
        engine::NitrogenColumns columns = RunCell(study, runs, cells[c], runTotal, board, progress);
        if (c + 1 == cells.size())
            lastColumns[0] = std::move(columns); // only the last cell's columns outlive the study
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
        for (std::size_t c = 0; c < cells.size(); ++c) {
            try {
                runCell(c);
            } catch (...) {
                board.Fail(std::current_exception());
            }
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
            for (std::size_t c = nextCell++; c < cells.size() && !board.Stopped(); c = nextCell++) {
                try {
                    runCell(c);
                } catch (...) {
                    board.Fail(std::current_exception());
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
    return lastColumns[0].size() == last.size() ? lastColumns[0] : last;
}

} // namespace nimbel::calc
