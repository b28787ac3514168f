#pragma once
// Holds a page's work on its worker thread at a report the test chooses, runs the test's action on
// the GUI thread meanwhile, and lets the work go on once the action has returned. What the action
// does (press "Cancel", close the window) thus lands while the work is known to be under way and
// before it can end, however fast or busy the machine: no timer races the work.

#include "gui/page_work.h"
#include "gui/queued_progress.h"

#include <QObject>
#include <QSemaphore>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace nimbel::test {

class WorkGate : public QObject {
public:
    // How long the work is held at most: an action that never returns fails the test, and the
    // work goes on.
    static constexpr int kHoldMs = 60000;

    explicit WorkGate(std::function<void()> action)
        : action_(std::move(action))
    {
    }

    // Holds the work at the first information line that `holdAt` accepts.
    void HoldAtInfo(gui::PageWork& work, std::function<bool(const QString&)> holdAt)
    {
        connect(
            Queued(work), &gui::QueuedProgress::infoChanged, this,
            [this, holdAt](const QString& info) {
                if (holdAt(info))
                    Hold();
            },
            Qt::DirectConnection);
    }
    // Holds the work at the first position of the bar that `holdAt` accepts.
    void HoldAtPosition(gui::PageWork& work, std::function<bool(int)> holdAt)
    {
        connect(
            Queued(work), &gui::QueuedProgress::positionChanged, this,
            [this, holdAt](int position) {
                if (holdAt(position))
                    Hold();
            },
            Qt::DirectConnection);
    }
    // True once the work was held and the action ran.
    bool Held() const { return held_; }

private:
    static gui::QueuedProgress* Queued(gui::PageWork& work)
    {
        auto* queued = dynamic_cast<gui::QueuedProgress*>(&work.progress());
        EXPECT_NE(queued, nullptr);
        return queued;
    }

    // On the worker thread: the action goes to the GUI thread, after the reports already sent
    // there (the bar and the information line show this report when it runs), and the work waits.
    void Hold()
    {
        if (held_.exchange(true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                action_();
                open_.release();
            },
            Qt::QueuedConnection);
        if (!open_.tryAcquire(1, kHoldMs))
            ADD_FAILURE() << "the test's action did not return within " << kHoldMs << " ms";
    }

    std::function<void()> action_;
    std::atomic<bool> held_ { false };
    QSemaphore open_;
};

} // namespace nimbel::test
