#pragma once
// Progress drawn as one line on the terminal: the information text, a bar and a percentage,
// redrawn in place. Nothing is written when the stream is not a terminal, so logs and pipes
// stay clean.

#include "core/progress.h"

#include <cstdio>

namespace nimbel::cli {

class TerminalProgress final : public Progress {
public:
    // Draws on `stream` when `enabled` (IsTerminal(stream) in the program).
    TerminalProgress(std::FILE* stream, bool enabled);
    ~TerminalProgress() override;
    static bool IsTerminal(std::FILE* stream);

    void SetRange(int minimum, int maximum) override;
    void SetPosition(int position) override;
    void SetInfo(const QString& text) override;

private:
    void Draw();
    void Clear();

    std::FILE* stream_;
    bool enabled_;
    bool drawn_ = false;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    int shownPercent_ = -1;
    QString info_;
};

} // namespace nimbel::cli
