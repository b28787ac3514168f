#pragma once
// How long work reports where it stands. The desktop program turns this into its page's
// progress bar and information line (letting pending events run when the whole-number position
// changes); the command-line program draws a bar on a terminal. Core never touches a screen.
//
// It also carries the user's wish to stop: a page (on any thread) asks for it, and the long work
// checks it between engine runs and between the steps of a preparation, where stopping leaves
// the tables whole, and then raises EAbort.

#include "core/language.h"

#include <QString>

#include <atomic>

namespace nimbel {

class Progress {
public:
    Progress() = default;
    // A copy takes the request as it stands (the flag itself is not shared).
    Progress(const Progress& other) noexcept
        : cancel_(other.CancelRequested())
    {
    }
    Progress& operator=(const Progress& other) noexcept
    {
        cancel_.store(other.CancelRequested(), std::memory_order_relaxed);
        return *this;
    }
    virtual ~Progress() = default;
    virtual void SetRange(int minimum, int maximum) = 0;
    virtual void SetPosition(int position) = 0;
    virtual void SetInfo(const QString& text) = 0;

    // Safe from any thread. The request stays until cleared: whoever starts new work for the
    // user clears it first.
    void RequestCancel() noexcept { cancel_.store(true, std::memory_order_relaxed); }
    void ClearCancel() noexcept { cancel_.store(false, std::memory_order_relaxed); }
    bool CancelRequested() const noexcept { return cancel_.load(std::memory_order_relaxed); }
    // Raises EAbort ("Calculation cancelled", in the language `langue`) when a cancel is requested.
    void ThrowIfCancelled(Language langue) const;

private:
    std::atomic<bool> cancel_ { false };
};

// The EAbort a cancelled calculation raises, in the language `langue`.
[[noreturn]] void ThrowCancelled(Language langue);

// Progress that goes nowhere, for callers that do not show any.
class NoProgress final : public Progress {
public:
    void SetRange(int, int) override { }
    void SetPosition(int) override { }
    void SetInfo(const QString&) override { }
};

// Whole percent of `done` out of `total`, within 0 to 100; 0 when there is nothing to do.
inline int ProgressPercent(long long done, long long total)
{
    if (total <= 0)
        return 0;
    const long long percent = done * 100 / total;
    return static_cast<int>(percent < 0 ? 0 : percent > 100 ? 100 : percent);
}

// Moves a progress bar only when its whole-number position changes, so that the page repaints
// at most a hundred times in a long walk. `shown`: the position the bar already stands at.
class ProgressSteps {
public:
    explicit ProgressSteps(Progress& progress, int shown = -1)
        : progress_(progress)
        , shown_(shown)
    {
    }
    void Show(int position)
    {
        if (position != shown_) {
            shown_ = position;
            progress_.SetPosition(position);
        }
    }
    void ShowDone(long long done, long long total) { Show(ProgressPercent(done, total)); }

private:
    Progress& progress_;
    int shown_;
};

} // namespace nimbel
