/*
 * Turns an exception, given as class name and message, into a report that says what to show,
 * whether to log it and which dialog to open. The MapException that takes a class name makes these
 * decisions; the overload for Exception and IndexRepairReport only prepare its arguments.
 * WriteErrorLog takes the finished report, formats it with ErrorLogLine and appends it to the log
 * file.
 */
#include "core/app/exception_report.h"

#include <QFile>

namespace nimbel::app {

namespace {

// The table store reports a refused change with this text, in French or in English.
const QString ReadOnlyFrench
    = QStringLiteral("Impossible de modifier un ensemble de données en lecture seule");
const QString ReadOnlyEnglish = QStringLiteral("Cannot modify a read-only dataset");
// The entry fields reject a value with a text starting so.
const QString BadEntryFrench = QStringLiteral("Valeur d'entrée incorrecte. Utiliser Echap");
const QString BadEntryEnglish = QStringLiteral("Invalid input value. Use escape");

const QString AccessLevelFrench = QStringLiteral("Opération non autorisée par votre niveau d'accès");
const QString AccessLevelEnglish = QStringLiteral("Operation not allowed at your access level");

} // namespace

ExceptionReport MapException(
    const QString& className, const QString& message, const QString& context, Language langue)
{
    ExceptionReport report;
    report.ClassName = className;
    report.Text = message;
    // The text is looked for at the end of the message, so a prefix does not hide it: "Plots:
    // Cannot modify a read-only dataset" becomes the access level text. Both languages are tried,
    // whatever `langue` is.
    if (className == QLatin1String("EDatabaseError")
        && (message.endsWith(ReadOnlyFrench) || message.endsWith(ReadOnlyEnglish))) {
        report.Text = langue == Language::English ? AccessLevelEnglish : AccessLevelFrench;
        report.Recognised = true;
    } else if (className == QLatin1String("EInvalidOperation")
        && (message.startsWith(BadEntryFrench) || message.startsWith(BadEntryEnglish))) {
        // A bad entry keeps its message as it came; being recognised only changes the dialog.
        report.Recognised = true;
    }
    report.Logged = className != QLatin1String("EAbort");
    report.ShownText = context.isEmpty() ? report.Text : context + QStringLiteral(" : ") + report.Text;
    // The shown text is compared, so the word counts only when no context stands before it.
    report.Silent = report.ShownText.trimmed() == QLatin1String("PasDeMessage");

    // A message that already is the access level text gets the plain dialog whatever its class.
    // Other class names, unless recognised above, offer to stop the program.
    const bool plainError = report.Recognised || report.Text == AccessLevelFrench
        || report.Text == AccessLevelEnglish || className == QLatin1String("EAbort")
        || className == QLatin1String("Exception");
    report.Dialog = plainError ? ReportDialog::ErrorDialog : ReportDialog::ErrorOrQuitDialog;
    return report;
}

ExceptionReport MapException(const Exception& error, const QString& context, Language langue)
{
    return MapException(QString::fromLatin1(error.className()), error.message(), context, langue);
}

QString ErrorLogLine(const QDateTime& when, const ExceptionReport& report, const ProgramFormat& format)
{
    const QString separator = QStringLiteral(" : ");
    return format.DateTimeToStr(when) + separator + QStringLiteral("ADM") + separator + report.ClassName
        + separator + report.Text;
}

ExceptionReport IndexRepairReport(const store::IndexRepair& repair, Language langue)
{
    const bool en = langue == Language::English;
    QString text;
    switch (repair.cause) {
    case store::IndexRepairCause::Missing:
        text = en
            ? QStringLiteral("Table %1: its index file was missing and has been rebuilt from the rows.")
            : QStringLiteral("Table %1 : son fichier d'index manquait et a été reconstruit à partir des "
                             "lignes.");
        text = text.arg(repair.table);
        break;
    case store::IndexRepairCause::Unreadable:
        text = en
            ? QStringLiteral("Table %1: its index file %2 was damaged and has been rebuilt from the rows.")
            : QStringLiteral("Table %1 : son fichier d'index %2 était endommagé et a été reconstruit à "
                             "partir des lignes.");
        // Giving both values to one arg() call fills the markers in a single pass: a "%2" inside
        // the table name would stay as it is.
        text = text.arg(repair.table, repair.detail);
        break;
    case store::IndexRepairCause::TagMismatch:
        text = en
            ? QStringLiteral("Table %1: the tag %2 of its index did not match the rows and has been rebuilt "
                             "from them.")
            : QStringLiteral("Table %1 : l'étiquette %2 de son index ne correspondait pas aux lignes et a "
                             "été reconstruite à partir d'elles.");
        text = text.arg(repair.table, repair.detail);
        break;
    }
    // None of the texts above ends like a refused change, so the report keeps its text, is marked
    // for the log and is not recognised as a user error.
    return MapException(QStringLiteral("EDatabaseError"), text, QString(), langue);
}

bool WriteErrorLog(const ExceptionReport& report, bool logErreurs, const QString& logFileName,
    const QDateTime& when, const ProgramFormat& format)
{
    if (!logErreurs || !report.Logged)
        return false;
    QFile file(logFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The log is written in UTF-8, one line feed after each report.
    const QByteArray line = (ErrorLogLine(when, report, format) + QLatin1Char('\n')).toUtf8();
    // write() may only fill the buffer of QFile; flush() hands the bytes to the system, so an
    // error such as a full disk can first appear there.
    return file.write(line) == line.size() && file.flush();
}

} // namespace nimbel::app
