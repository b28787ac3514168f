/*
 * Turns a caught exception into a log entry and a dialog in the user's language. Both entry points
 * map the error first, write the log next and only then open a dialog, so the entry exists even if
 * the user quits from there.
 */
#include "gui/report_exception.h"

#include "core/app/exception_report.h"
#include "core/app/tdm.h"
#include "gui/arrow_cursor.h"
#include "gui/dm.h"
#include "gui/task_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>

#include <cstdlib>

namespace nimbel::gui {

namespace {

app::ExceptionReport Map(const std::exception& error, const QString& context, Language langue)
{
    // The program's own exceptions are mapped as they are; others are reduced to the name
    // "Exception" and their what() text, read in the local encoding.
    if (const auto* known = dynamic_cast<const Exception*>(&error))
        return app::MapException(*known, context, langue);
    return app::MapException(
        QStringLiteral("Exception"), QString::fromLocal8Bit(error.what()), context, langue);
}

// The arrow while the user reads; the page's own cursor back afterwards.

} // namespace

void ReportException(const std::exception& error, const QString& context, QWidget* owner)
{
    ArrowCursor arrow;
    app::TDM& dm = DM();
    const app::ExceptionReport report = Map(error, context, dm.Langue);
    app::WriteErrorLog(
        report, dm.MessageKit.LogErreurs, dm.LogFileName(), QDateTime::currentDateTime(), dm.Format);
    if (report.Dialog == app::ReportDialog::ErrorDialog) {
        ErrorDialog(report.ShownText, dm.Langue, owner);
        return;
    }
    const QString reallyQuit = dm.Langue == Language::English
        ? QStringLiteral("Do you really want to quit the program")
        : QStringLiteral("Voulez-vous vraiment Quitter l'application");
    // The second question is asked only after Quit, and anything but Yes returns to the program.
    if (ErrorOrQuitDialog(report.ShownText, dm.Langue, owner) == ContinueOrQuit::Quit
        && YesNoDialog(reallyQuit, dm.Langue, owner) == YesOrNo::Yes) {
        // Lets the closed dialogs disappear from the screen before the process ends.
        QCoreApplication::processEvents();
        std::exit(0);
    }
}

// Uses no context and offers no way to quit, whatever dialog the mapping suggests.
void ReportInputError(const Exception& error, QWidget* owner)
{
    ArrowCursor arrow;
    app::TDM& dm = DM();
    const app::ExceptionReport report = app::MapException(error, QString(), dm.Langue);
    app::WriteErrorLog(
        report, dm.MessageKit.LogErreurs, dm.LogFileName(), QDateTime::currentDateTime(), dm.Format);
    ErrorDialog(report.ShownText, dm.Langue, owner);
}

} // namespace nimbel::gui
