/*
 * Turns each progress report into a signal that sets the bar or the label later, from the event
 * loop of the widget's thread, so the reporting thread touches no widget.
 */
#include "gui/queued_progress.h"

#include <QLabel>
#include <QProgressBar>

namespace nimbel::gui {

QueuedProgress::QueuedProgress(QProgressBar* bar, QLabel* info, QObject* parent)
    : QObject(parent)
{
    // Queued by name: even a report from the widgets' own thread waits its turn.
    connect(this, &QueuedProgress::rangeChanged, bar, &QProgressBar::setRange, Qt::QueuedConnection);
    connect(this, &QueuedProgress::positionChanged, bar, &QProgressBar::setValue, Qt::QueuedConnection);
    connect(this, &QueuedProgress::infoChanged, info, &QLabel::setText, Qt::QueuedConnection);
}

void QueuedProgress::SetRange(int minimum, int maximum)
{
    emit rangeChanged(minimum, maximum);
}

void QueuedProgress::SetPosition(int position)
{
    emit positionChanged(position);
}

void QueuedProgress::SetInfo(const QString& text)
{
    emit infoChanged(text);
}

} // namespace nimbel::gui
