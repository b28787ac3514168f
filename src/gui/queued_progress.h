#pragma once
// Progress reported by work on another thread: each report crosses to the GUI thread as a queued
// signal, where it moves the page's bar and information line. The page's own event loop keeps
// running meanwhile, so the window repaints and answers the user without being asked to.

#include "core/progress.h"

#include <QObject>

class QLabel;
class QProgressBar;

namespace nimbel::gui {

class QueuedProgress final : public QObject, public Progress {
    Q_OBJECT
public:
    QueuedProgress(QProgressBar* bar, QLabel* info, QObject* parent = nullptr);

    // Called on the working thread.
    void SetRange(int minimum, int maximum) override;
    void SetPosition(int position) override;
    void SetInfo(const QString& text) override;

signals:
    void rangeChanged(int minimum, int maximum);
    void positionChanged(int position);
    void infoChanged(const QString& text);
};

} // namespace nimbel::gui
