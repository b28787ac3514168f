#pragma once
// A started application state on a stand-in machine of temporary folders, made the program's own.

#include "core/app/tdm.h"
#include "gui/dm.h"
#include "support/program_folders.h"
#include "support/temp_dir.h"
#include "support/temp_folder_override.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nimbel::test {

// The sample own-dataset workbook the build writes.
inline const QString kSampleWorkbook = QStringLiteral(NIMBEL_BINARY_DIR "/sample/sample_dataset.xlsx");

class GuiTest : public ::testing::Test {
protected:
    GuiTest()
    {
        environment = ProgramFolders(root, QStringLiteral("testhost"));
        QDir(root.path()).mkpath(QStringLiteral("tmp"));
        tmp.emplace(root.file(QStringLiteral("tmp")));
        StartUp();
    }
    ~GuiTest() override
    {
        dm->CloseDataFolder();
        gui::SetDM(nullptr);
    }

    void StartUp()
    {
        if (dm)
            dm->CloseDataFolder();
        dm = std::make_unique<app::TDM>();
        dm->StartUp(environment);
        gui::SetDM(dm.get());
    }

public:
    // How long OnNextModal waits for its window unless told otherwise: longer than any step of
    // these tests takes to open one, far shorter than the CTest timeout.
    static constexpr std::chrono::milliseconds kModalDeadline { 60000 };

    // Runs `action` on the modal window that opens next (once it is shown), not on one already
    // open: the first whose object name or class is `dialog`. When none has opened by `deadline`,
    // the test fails naming `dialog` and the modal windows open by then are closed, so that code
    // waiting in one of them goes on and the test ends instead of hanging. A wait still pending
    // when the test ends fails it as well.
    static void OnNextModal(const QString& dialog, std::function<void(QWidget*)> action,
        std::chrono::milliseconds deadline = kModalDeadline)
    {
        auto* poll = new QTimer;
        poll->setObjectName(dialog);
        poll->setInterval(20);
        PendingModals().push_back(poll);
        QPointer<QWidget> before = QApplication::activeModalWidget();
        const QList<QWidget*> open = ModalsOpen();
        const QDeadlineTimer due(deadline);
        QObject::connect(poll, &QTimer::timeout, [poll, dialog, action, before, open, due, deadline] {
            QWidget* modal = QApplication::activeModalWidget();
            const bool opened = modal && modal != before && modal->isVisible();
            if (opened && (modal->objectName() == dialog || modal->inherits(dialog.toLatin1().constData()))) {
                poll->stop();
                poll->deleteLater();
                action(modal);
            } else if (due.hasExpired()) {
                poll->stop();
                poll->deleteLater();
                ADD_FAILURE() << "the dialog " << dialog.toStdString() << " did not open within "
                              << deadline.count() << " ms; open instead: "
                              << (opened ? modal->objectName().toStdString() : std::string("no dialog"));
                // Ended without asking (a page's "reject" might ask a question of its own).
                for (QWidget* w : ModalsOpen()) {
                    if (open.contains(w))
                        continue;
                    if (auto* d = qobject_cast<QDialog*>(w))
                        d->done(QDialog::Rejected);
                    else
                        w->close();
                }
            }
        });
        poll->start();
    }

protected:
    void TearDown() override
    {
        for (const QPointer<QTimer>& poll : PendingModals()) {
            if (poll && poll->isActive()) {
                ADD_FAILURE() << "the dialog " << poll->objectName().toStdString()
                              << " did not open before the test ended";
                delete poll.data();
            }
        }
        PendingModals().clear();
    }

private:
    static std::vector<QPointer<QTimer>>& PendingModals()
    {
        static std::vector<QPointer<QTimer>> pending;
        return pending;
    }

    static QList<QWidget*> ModalsOpen()
    {
        QList<QWidget*> modals;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->isModal())
                modals << w;
        }
        return modals;
    }

protected:
    TempDir root;
    app::StartUpEnvironment environment;
    std::unique_ptr<app::TDM> dm;
    std::optional<TempFolderOverride> tmp;
};

// True when the whole of `w` lies inside each of its parents up to `page` (a scroll area's
// viewport included), and so can be seen and reached without scrolling.
inline bool WhollyShown(const QWidget* w, const QWidget* page)
{
    QRect r = w->rect();
    for (const QWidget* at = w; at != page; at = at->parentWidget()) {
        r.translate(at->pos());
        if (!at->parentWidget()->rect().contains(r))
            return false;
    }
    return true;
}

} // namespace nimbel::test
