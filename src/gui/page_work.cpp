#include "gui/page_work.h"

#include "core/app/tdm.h"
#include "core/exceptions.h"
#include "gui/dm.h"
#include "gui/metro_message.h"
#include "gui/metro_tile.h"
#include "gui/queued_progress.h"
#include "gui/tile_caption.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressBar>
#include <QThread>

#include <exception>
#include <utility>
#include <vector>

namespace nimbel::gui {

namespace {

const Bilingual kCancel { "Cancel", "Annuler" };

// The page's controls disabled and the busy cursor for the length of a run; back as they were
// however it ends.
class LockedControls {
public:
    explicit LockedControls(const QList<QWidget*>& controls)
    {
        for (QWidget* w : controls) {
            states_.emplace_back(w, w->isEnabled());
            w->setEnabled(false);
        }
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~LockedControls()
    {
        QApplication::restoreOverrideCursor();
        for (const auto& [w, enabled] : states_) {
            if (w)
                w->setEnabled(enabled);
        }
    }
    LockedControls(const LockedControls&) = delete;
    LockedControls& operator=(const LockedControls&) = delete;

private:
    std::vector<std::pair<QPointer<QWidget>, bool>> states_;
};

} // namespace

PageWork::PageWork(
    QWidget* page, QProgressBar* bar, QLabel* info, Bilingual stopTitle, Bilingual stopQuestion)
    : QObject(page)
    , page_(page)
    , bar_(bar)
    , progress_(std::make_unique<QueuedProgress>(bar, info))
    , cancel_(new TMetroTile(page))
    , stopTitle_(stopTitle)
    , stopQuestion_(stopQuestion)
{
    cancel_->setObjectName(QStringLiteral("AMT_Cancel"));
    cancel_->setColors(QStringLiteral("#e67e22"), QStringLiteral("white"));
    cancel_->setMinimumSize(120, 50);
    cancel_->setMaximumHeight(60);
    cancel_->setCaption(TileCaption(kCancel.in(DM().Langue)));
    cancel_->setCursor(Qt::ArrowCursor);
    // The bar keeps its length whether the tile shows or not.
    QSizePolicy policy = cancel_->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    cancel_->setSizePolicy(policy);
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, &PageWork::AskToStop);
}

PageWork::~PageWork() = default;

Progress& PageWork::progress()
{
    return *progress_;
}

PageWork::End PageWork::Run(const std::function<void()>& work, const QList<QWidget*>& locked)
{
    progress_->ClearCancel();
    closeWanted_ = false;
    std::exception_ptr error;
    {
        const LockedControls lockedControls(locked);
        cancel_->setCaption(TileCaption(kCancel.in(DM().Langue)));
        cancel_->setEnabled(true);
        cancel_->show();
        running_ = true;
        std::unique_ptr<QThread> worker(QThread::create([&work, &error] {
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
        }));
        QEventLoop loop;
        connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        loop.exec();
        // The loop also ends when the application exits (QCoreApplication::exit ends every loop
        // of the GUI thread): the work is then asked to stop at its next safe point, rather than
        // holding the GUI thread for the rest of the run.
        if (!worker->isFinished())
            progress_->RequestCancel();
        worker->wait();
        running_ = false;
        cancel_->hide();
    }
    if (!error)
        return End::Done;
    // Work that failed or was stopped leaves no progress behind: the bar would tell of rows or
    // runs that count for nothing.
    if (bar_)
        bar_->setValue(bar_->minimum());
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return End::Stopped;
    }
}

bool PageWork::AskToStop()
{
    // One question at a time: Esc pressed again while it shows is the question's own.
    if (!running_ || asking_)
        return false;
    asking_ = true;
    const Language l = DM().Langue;
    const bool stop
        = AskConfirmation(stopTitle_.in(l), stopQuestion_.in(l), DM().CaptionYes, DM().CaptionNo, page_)
        == ButtonPressed::First;
    asking_ = false;
    if (stop && running_) {
        progress_->RequestCancel();
        cancel_->setEnabled(false); // asked once: the work stops at its next safe point
    }
    return stop;
}

bool PageWork::RefuseClose(QCloseEvent* event)
{
    if (!running_)
        return false;
    event->ignore();
    if (AskToStop())
        closeWanted_ = true;
    return true;
}

} // namespace nimbel::gui
