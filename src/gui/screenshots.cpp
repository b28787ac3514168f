#include "gui/screenshots.h"

#include "core/app/tdm.h"
#include "gui/dm.h"
#include "gui/tfgescalcul.h"
#include "gui/tfgesimport.h"
#include "gui/tfgesvisuat.h"
#include "gui/tfprincipal.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>

namespace nimbel::gui {

namespace {

bool Save(QWidget& page, const QString& folder, const QString& name)
{
    page.setGeometry(QApplication::primaryScreen()->geometry());
    page.show();
    QTest::qWait(150); // let layouts settle and fonts load
    const bool saved = page.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    page.hide();
    return saved;
}

} // namespace

int TakeScreenshots(const QString& folder)
{
    QDir().mkpath(folder);
    int written = 0;
    TFPrincipal home;
    home.setGeometry(QApplication::primaryScreen()->geometry());
    home.show();
    QTest::qWait(150);
    for (const int langue : { 1, 0 }) {
        home.SetLanguage(langue);
        written += Save(home, folder, langue == 1 ? QStringLiteral("home_en") : QStringLiteral("home_fr"));
    }
    home.SetLanguage(1);
    for (const char* mode : { "OD", "AT" }) {
        TFGesCalcul page(QLatin1String(mode), &home);
        written
            += Save(page, folder, QStringLiteral("parameters_%1").arg(QString::fromLatin1(mode).toLower()));
    }
    {
        TFGesImport import(&home);
        written += Save(import, folder, QStringLiteral("import"));
    }
    {
        TFGesVisuAT found(&home, 320, 500, true, 1);
        written += Save(found, folder, QStringLiteral("verdict_solution"));
        TFGesVisuAT none(&home, 0, 500, false, 0);
        written += Save(none, folder, QStringLiteral("verdict_none"));
    }
    home.hide();
    return written;
}

} // namespace nimbel::gui
