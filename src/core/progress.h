#pragma once
// How long work reports where it stands. The desktop program turns this into its page's
// progress bar and information line (letting pending events run when the whole-number position
// changes); the command-line program draws a bar on a terminal. Core never touches a screen.

#include <QString>

namespace nimbel {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void SetRange(int minimum, int maximum) = 0;
    virtual void SetPosition(int position) = 0;
    virtual void SetInfo(const QString& text) = 0;
};

// Progress that goes nowhere, for callers that do not show any.
class NoProgress final : public Progress {
public:
    void SetRange(int, int) override {}
    void SetPosition(int) override {}
    void SetInfo(const QString&) override {}
};

// Moves a progress bar only when its whole-number position changes, so that the page repaints
// at most a hundred times in a long walk.
class ProgressSteps {
public:
    explicit ProgressSteps(Progress& progress)
        : progress_(progress)
    {
    }
    void Show(int position)
    {
        if (position != shown_) {
            shown_ = position;
            progress_.SetPosition(position);
        }
    }

private:
    Progress& progress_;
    int shown_ = -1;
};

} // namespace nimbel
