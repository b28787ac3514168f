#pragma once
// A started application state on a stand-in machine of temporary folders, made the program's own.

#include "core/app/tdm.h"
#include "gui/dm.h"
#include "support/program_folders.h"
#include "support/temp_dir.h"
#include "support/temp_folder_override.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace nimbel::test {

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
    // Runs `action` on the modal window that opens next (once it is shown), not on one already open.
    static void OnNextModal(std::function<void(QWidget*)> action)
    {
        auto* poll = new QTimer;
        poll->setInterval(20);
        QPointer<QWidget> before = QApplication::activeModalWidget();
        QObject::connect(poll, &QTimer::timeout, [poll, action, before] {
            if (QWidget* modal = QApplication::activeModalWidget();
                modal && modal != before && modal->isVisible()) {
                poll->stop();
                poll->deleteLater();
                action(modal);
            }
        });
        poll->start();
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
