#pragma once
// What the program tells and logs of an exception that a page's handler caught: the text, the
// kind of dialog, and the line of the error log. The dialogs themselves belong to the pages.

#include "core/app/program_format.h"
#include "core/exceptions.h"
#include "core/language.h"
#include "core/store/database.h"

#include <QDateTime>
#include <QString>

namespace nimbel::app {

enum class ReportDialog {
    ErrorDialog, // one OK button
    ErrorOrQuitDialog, // "continue" or "stop the program"
};

struct ExceptionReport {
    QString ClassName;
    QString Text; // the user text of the exception, as the error log holds it
    QString ShownText; // context + " : " + Text, or Text without a context
    bool Recognised = false; // an error the user can cause (access level, bad entry)
    bool Logged = true; // every class but EAbort goes to the error log
    bool Silent = false; // ShownText is "PasDeMessage": a page stopping an action quietly
    ReportDialog Dialog = ReportDialog::ErrorOrQuitDialog;
};

// Classes are told apart by their exact class name: a subclass is another class here.
// `langue` chooses the text of a refused change.
ExceptionReport MapException(
    const QString& className, const QString& message, const QString& context, Language langue);
ExceptionReport MapException(const Exception& error, const QString& context, Language langue);

// "dd/mm/yyyy hh:mm:ss : ADM : <class name> : <text>".
QString ErrorLogLine(const QDateTime& when, const ExceptionReport& report, const ProgramFormat& format);

// Appends the report's line to `logFileName` (made when missing) when `logErreurs` is on and the
// report is logged. Best effort, as it runs while an error is being reported: a file that cannot
// be written leaves no trace. Returns true when the line was written.
bool WriteErrorLog(const ExceptionReport& report, bool logErreurs, const QString& logFileName,
    const QDateTime& when, const ProgramFormat& format);

// The error log's report of an index that a table rebuilt from its rows when it opened: the
// table, and why, in the language `langue`.
ExceptionReport IndexRepairReport(const store::IndexRepair& repair, Language langue);

} // namespace nimbel::app
