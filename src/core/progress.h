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

} // namespace nimbel
