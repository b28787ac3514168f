/*
 * Keeps one progress line on a stream, rewritten in place. SetPosition and SetInfo both lead to
 * Draw, which writes only when an information text is set and the whole percentage differs from
 * the one on screen. Setting shownPercent_ to -1 makes the next Draw write again, and an empty
 * text or destruction erases the line through Clear.
 */
#include "cli/terminal_progress.h"

#include <QByteArray>

#include <algorithm>

#include <unistd.h>

namespace nimbel::cli {

namespace {

constexpr int kBarWidth = 30;

} // namespace

TerminalProgress::TerminalProgress(std::FILE* stream, bool enabled)
    : stream_(stream)
    , enabled_(enabled)
{
}

TerminalProgress::~TerminalProgress()
{
    // The stream must still be open here if a line is on screen.
    Clear();
}

bool TerminalProgress::IsTerminal(std::FILE* stream)
{
    return isatty(fileno(stream)) == 1;
}

void TerminalProgress::SetRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
    shownPercent_ = -1;
}

void TerminalProgress::SetPosition(int position)
{
    position_ = position;
    Draw();
}

void TerminalProgress::SetInfo(const QString& text)
{
    if (text == info_)
        return;
    info_ = text;
    shownPercent_ = -1;
    // The work ends by clearing its information line: the bar goes with it.
    if (info_.isEmpty())
        Clear();
    else
        Draw();
}

void TerminalProgress::Draw()
{
    if (!enabled_ || info_.isEmpty())
        return;
    const int span = maximum_ - minimum_;
    // Range 0 to 7 at position 2 gives 200 / 7 = 28; 100LL makes the product long long. An empty
    // or reversed range gives 0.
    int percent = span > 0 ? static_cast<int>(100LL * (position_ - minimum_) / span) : 0;
    percent = std::clamp(percent, 0, 100);
    // A redraw per whole percent: the grid reports every run, a workbook every few rows.
    if (percent == shownPercent_)
        return;
    shownPercent_ = percent;
    // 28 percent fills 28 * 30 / 100 = 8 of the 30 cells.
    const int filled = percent * kBarWidth / 100;
    const QByteArray bar = QByteArray(filled, '#') + QByteArray(kBarWidth - filled, '.');
    std::fprintf(stream_, "\r\033[K%s [%s] %3d%%", info_.toLocal8Bit().constData(), bar.constData(), percent);
    std::fflush(stream_);
    drawn_ = true;
}

void TerminalProgress::Clear()
{
    if (!drawn_)
        return;
    std::fputs("\r\033[K", stream_);
    std::fflush(stream_);
    drawn_ = false;
}

} // namespace nimbel::cli
