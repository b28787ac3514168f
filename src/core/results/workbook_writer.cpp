/*
 * Hands the sheets, as a script, to the standard input of a separate writer program, which writes
 * a temporary file in the target's folder. Only when that program has ended with code 0 is the
 * temporary file renamed over the target, so an error or a stop before that leaves the old file as
 * it was and the temporary one is removed with its guard object. The program's path comes from the
 * caller: FindXlsxWriter gives an empty string when no candidate fits, and WriteWorkbook turns
 * that into an error. Cancelling is looked at before any file is made and then between the slices
 * of the wait.
 */
#include "core/results/workbook_writer.h"

#include "core/app/replacing_file.h"
#include "core/bilingual.h"
#include "core/exceptions.h"
#include "core/progress.h"
#include "core/system_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace nimbel::results {

namespace {

const char* const kWriterName = "nimbel-xlsx-writer";
// How often a wait for the writer looks whether the user asked to stop.
constexpr int kCancelPollMs = 100;

const Bilingual kWriterMissing {
    "The workbook %1 cannot be written: the program nimbel-xlsx-writer is missing (looked "
    "for in %2). Reinstall Nimbel.",
    "Le classeur %1 ne peut pas être écrit : le programme nimbel-xlsx-writer est absent (cherché dans %2). "
    "Réinstallez Nimbel."
};
const Bilingual kFolderNotWritable {
    "The workbook %1 cannot be written: its folder %2 does not exist or cannot be "
    "written. Choose another file.",
    "Le classeur %1 ne peut pas être écrit : son dossier %2 n'existe pas ou n'est pas accessible en "
    "écriture. "
    "Choisissez un autre fichier."
};
const Bilingual kWriterFailed { "The workbook %1 could not be written: %2",
    "Le classeur %1 n'a pas pu être écrit : %2" };
const Bilingual kNotReplaced { "The workbook %1 could not replace the file of that name: %2. Close it in the "
                               "spreadsheet program or choose another file.",
    "Le classeur %1 n'a pas pu remplacer le fichier de ce nom : %2. Fermez-le dans le tableur ou choisissez "
    "un "
    "autre fichier." };

} // namespace

QStringList XlsxWriterCandidates(const QString& programFolder)
{
    QStringList candidates { QDir(programFolder).filePath(QLatin1String(kWriterName)) };
#ifdef NIMBEL_LIBEXEC_FROM_BIN
    candidates << QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(NIMBEL_LIBEXEC_FROM_BIN)))
            + QLatin1Char('/') + QLatin1String(kWriterName);
#endif
    return candidates;
}

QString FindXlsxWriter(const QString& programFolder)
{
    for (const QString& candidate : XlsxWriterCandidates(programFolder)) {
        const QFileInfo info(candidate);
        // isExecutable() alone would also accept a folder that can be entered, hence the test for
        // a file.
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return QString();
}

void WriteWorkbook(
    const std::vector<WorkbookSheet>& sheets, const QString& fileName, const QString& writer, Language langue)
{
    WriteWorkbook(sheets, fileName, writer, langue, NoProgress());
}

void WriteWorkbook(const std::vector<WorkbookSheet>& sheets, const QString& fileName, const QString& writer,
    Language langue, const Progress& cancel)
{
    cancel.ThrowIfCancelled(langue);
    const QFileInfo target(fileName);
    const QString shown = QDir::toNativeSeparators(target.absoluteFilePath());
    if (writer.isEmpty() || !QFileInfo(writer).isExecutable())
        throw EInOutError(
            kWriterMissing.in(langue).arg(shown, writer.isEmpty() ? QStringLiteral("-") : writer));

    // Written beside the file, so that the rename that puts it in place stays on one file system,
    // under a name of ours that tells the start-up clean-up whose it is (app/stale_files.h).
    QTemporaryFile part(target.absolutePath() + QLatin1Char('/') + app::ReplacingFilePrefix()
        + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX~")
        + target.fileName());
    if (!part.open())
        throw EInOutError(kFolderNotWritable.in(langue).arg(shown, target.absolutePath()));
    // Closing keeps the file on disk and its name reserved; the writer is given only that name and
    // opens the file itself.
    part.close();
    // A temporary file is private to its owner; the workbook is an ordinary document.
    part.setPermissions(
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);

    QProcess process;
    process.start(writer, { part.fileName() });
    if (!process.waitForStarted())
        throw EInOutError(kWriterMissing.in(langue).arg(shown, writer));
    // write() only queues the bytes; they go out while QProcess waits below. The channel closes
    // once they are all sent, and the writer then sees the end of its input.
    process.write(WorkbookScript(sheets));
    process.closeWriteChannel();
    // Waited for in slices, so that a stop ends the writer; its part file goes with `part`.
    while (!process.waitForFinished(kCancelPollMs) && process.state() != QProcess::NotRunning) {
        if (cancel.CancelRequested()) {
            process.kill();
            // kill() does not wait, so this lets the process end before `part` goes out of scope
            // and removes the file it was writing.
            process.waitForFinished();
            ThrowCancelled(langue);
        }
    }
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QString cause = QString::fromUtf8(process.readAllStandardError()).trimmed();
        // A writer that ended without a word on standard error leaves only QProcess's own
        // description.
        if (cause.isEmpty())
            cause = process.errorString();
        throw EInOutError(kWriterFailed.in(langue).arg(shown, cause));
    }
    // rename() replaces an existing file in one step.
    if (std::rename(QFile::encodeName(part.fileName()).constData(),
            QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        throw EInOutError(kNotReplaced.in(langue).arg(shown, SystemErrorText(errno)));
    // The file now bears the target's name, and nothing is left under the temporary one for the
    // destructor to remove.
    part.setAutoRemove(false);
}

} // namespace nimbel::results
