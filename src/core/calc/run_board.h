#pragma once
// The runs of an own-dataset study as the workers finish them and the publishing thread takes
// them, in the one-thread order. A failed run stops the cells after it, never those before: the
// study publishes every run before the first failure in that order and raises that failure,
// whichever thread met it first, so a study that stops leaves the same tables on any number of
// threads.

#include "core/engine/run_result.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace nimbel::calc {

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
    // Run `run` failed with `error`; the earliest failure in the study's order is the one kept.
    void Fail(std::size_t run, std::exception_ptr error)
    {
        {
            const std::lock_guard lock(mutex_);
            if (!error_ || run < failed_) {
                error_ = error;
                failed_ = run;
            }
        }
        // Lowered only, whatever Stop does meanwhile.
        std::size_t stop = stop_after_.load();
        while (run < stop && !stop_after_.compare_exchange_weak(stop, run)) { }
        changed_.notify_all();
    }
    // Whether the runs from `run` on are no longer wanted: a run before them failed.
    bool StopsBefore(std::size_t run) const { return stop_after_.load() < run; }
    // No further cell is to start (the study is being left).
    void Stop() { stop_after_ = 0; }

    // Waits until run `run` is done or a run at or before it failed; reports the runs done
    // meanwhile. The report is made with the board unlocked: a slow one must not hold up the
    // runs that finish.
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
            if (FailedAtOrBefore(run))
                return std::nullopt;
            changed_.wait(lock, [&] { return done_ != done || FailedAtOrBefore(run); });
        }
        std::optional<engine::RunResult> result = std::move(results_[run]);
        results_[run].reset();
        return result;
    }
    // The earliest failure so far, if any.
    std::exception_ptr Error()
    {
        const std::lock_guard lock(mutex_);
        return error_;
    }

private:
    bool FailedAtOrBefore(std::size_t run) const { return error_ && failed_ <= run; }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<engine::RunResult>> results_;
    std::size_t done_ = 0;
    std::exception_ptr error_;
    std::size_t failed_ = 0; // the run of error_
    std::atomic<std::size_t> stop_after_ { std::numeric_limits<std::size_t>::max() };
};

} // namespace nimbel::calc
