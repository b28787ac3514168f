#pragma once
// The long work of a page (a calculation, an import) off the GUI thread, one helper for every
// page. The page's bar and information line move through queued signals while the page's own
// event loop keeps the window painting and answering. A "Cancel" tile beside the bar, Esc and
// closing the window ask whether to stop; a yes asks the work to stop at its next safe point
// (between engine runs, steps or rows), where it raises EAbort and leaves no half results.
//
// The work must not touch a widget, and nothing on the GUI thread may touch the tables it works
// on until it ends: the page hands over the controls that could (its entries and tiles), and
// they stay disabled for the run.

#include "gui/page_texts.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class QCloseEvent;
class QLabel;
class QProgressBar;
class QWidget;

namespace nimbel {
class Progress;
}

namespace nimbel::gui {

class QueuedProgress;
class TMetroTile;

class PageWork : public QObject {
    Q_OBJECT
public:
    // `stopTitle` and `stopQuestion`: the confirmation asked before stopping.
    PageWork(QWidget* page, QProgressBar* bar, QLabel* info, Bilingual stopTitle, Bilingual stopQuestion);
    ~PageWork() override;

    // What the work reports to; safe from the worker thread.
    Progress& progress();
    // "Cancel" / "Annuler", for the page to lay beside its bar; shown while work runs.
    TMetroTile* CancelTile() const { return cancel_; }
    bool Running() const { return running_; }

    enum class End { Done, Stopped };
    // Runs `work` on a worker thread and returns once it has ended, the widgets `locked` disabled
    // meanwhile (and given back their state after). An EAbort of the work, the answer to a cancel,
    // gives Stopped; any other exception of the work is raised again here. Either way the bar is
    // back at its start.
    End Run(const std::function<void()>& work, const QList<QWidget*>& locked);

    // While work runs: asks whether to stop it, and on yes asks the work to stop. True on yes.
    bool AskToStop();
    // For the page's closeEvent: while work runs, the window stays (the event is ignored) and
    // the user is asked whether to stop; a yes makes CloseWanted() true. False when no work runs.
    bool RefuseClose(QCloseEvent* event);
    // The window was to close during the last run and the user chose to stop it: the page closes
    // once Run has returned.
    bool CloseWanted() const { return closeWanted_; }

private:
    QWidget* page_;
    QProgressBar* bar_;
    std::unique_ptr<QueuedProgress> progress_;
    TMetroTile* cancel_;
    Bilingual stopTitle_;
    Bilingual stopQuestion_;
    bool running_ = false;
    bool asking_ = false;
    bool closeWanted_ = false;
};

} // namespace nimbel::gui
