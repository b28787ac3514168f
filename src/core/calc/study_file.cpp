/*
 * Keeps one finished study per data folder and decides whether it still fits the tables and the
 * request. Saving and loading pass through the sealed JSON text; a fingerprint sums up the two
 * tables the record depends on, and the comparison turns the first difference into a sentence,
 * where empty text means a match. FindSavedStudy chains these steps and turns a file that is
 * missing, unreadable or out of date into a message, so that the caller can run the study again.
 * Taking the fingerprint moves the import table's cursor, so callers must not count on its
 * position afterwards.
 */
#include "core/calc/study_file.h"

#include "core/app/file_reads.h"
#include "core/app/replacing_file.h"
#include "core/app/run_environment.h"
#include "core/bilingual.h"
#include "core/calc/study_json.h"
#include "core/exceptions.h"
#include "core/store/table.h"
#include "core/tables/data_folder.h"

#include <QDir>
#include <QFile>

namespace nimbel::calc {

namespace {

// A saved study is a few kilobytes; anything much larger is not one, and is not read whole.
constexpr qint64 kMaxStudyFileBytes = 16 * 1024 * 1024;

constexpr Bilingual kNoSavedStudy { "No saved study (%1): running the study",
    "Pas d'étude enregistrée (%1) : l'étude est lancée" };
constexpr Bilingual kDoesNotMatch { "The saved study does not match the series (%1): running the study again",
    "L'étude enregistrée ne correspond pas à la série (%1) : l'étude est relancée" };
constexpr Bilingual kNotSaved {
    "The study could not be saved in %1 (%2): a later calculation will run it again",
    "L'étude n'a pas pu être enregistrée dans %1 (%2) : un calcul ultérieur la relancera"
};
constexpr Bilingual kOtherMode { "it is a study in mode %1, not %2", "c'est une étude en mode %1, pas %2" };
constexpr Bilingual kImportChanged {
    "IMPORT.DBF has changed since the study: %1 rows from %2 to %3, the study's series had %4 rows from "
    "%5 to %6",
    "IMPORT.DBF a changé depuis l'étude : %1 lignes du %2 au %3, la série de l'étude avait %4 lignes du "
    "%5 au %6"
};
constexpr Bilingual kImportWritten {
    "IMPORT.DBF has been written since the study (another series of the same dates)",
    "IMPORT.DBF a été modifié depuis l'étude (une autre série aux mêmes dates)"
};
constexpr Bilingual kMesureRows { "MESURE.DBF holds %1 rows, the study left %2",
    "MESURE.DBF contient %1 lignes, l'étude en a laissé %2" };
constexpr Bilingual kMesureWritten { "MESURE.DBF has been written since the study",
    "MESURE.DBF a été modifié depuis l'étude" };
constexpr Bilingual kOtherParameter { "the parameter %1 is %2 now and was %3 in the study",
    "le paramètre %1 vaut %2 maintenant et valait %3 dans l'étude" };
constexpr Bilingual kMissing { "%1 does not exist", "%1 n'existe pas" };

// 5 March 2021 with TIMEMES "06:00:00" gives "05/03/2021 06:00:00". Without a valid date the time
// is dropped too and the text is "-".
QString InstantText(const SeriesInstant& i)
{
    return i.DATEMES.isValid()
        ? i.DATEMES.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + i.TIMEMES
        : QStringLiteral("-");
}

// The first parameter that differs, as "the parameter X is a now and was b in the study".
QString ParameterChange(const ProjectParameters& now, const ProjectParameters& then, Language langue)
{
    // The three texts go to one arg call, which fills the places together: a text parameter that
    // itself holds "%3" is shown as it is, where chained calls would substitute into it.
    const std::optional<ParameterDifference> d = FirstParameterDifference(now, then);
    return d ? kOtherParameter.in(langue).arg(d->name, d->now, d->then) : QString();
}

} // namespace

QString StudyFileName(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("STUDY.JSON"));
}

void RemoveSavedStudy(const QString& dataFolder)
{
    // The result is not looked at: a folder without a saved study is no error.
    QFile::remove(StudyFileName(dataFolder));
}

SeriesFingerprint TakeSeriesFingerprint(store::Table& import, store::Table& mesure)
{
    SeriesFingerprint f;
    f.importRows = import.RecordCount();
    // The caller's order is put back before the last First, so the cursor ends on the first row of
    // that order and not of "PK".
    const QString order = import.indexOrder();
    import.setIndexOrder(QStringLiteral("PK"));
    // An empty table has no row to read, so both instants stay as they were created.
    if (f.importRows > 0) {
        import.First();
        f.importFirst = { import.AsDate("DATEMES"), import.AsString("TIMEMES") };
        import.Last();
        f.importLast = { import.AsDate("DATEMES"), import.AsString("TIMEMES") };
    }
    import.setIndexOrder(order);
    import.First();
    // The same dates can hold other volumes (another unit, a corrected sheet): the whole file counts.
    import.Flush();
    // The hash reads the file on disk and not the open table, hence the Flush before it.
    f.importChecksum = app::FileSha1(import.filePath());

    mesure.Flush();
    f.mesureRows = mesure.RecordCount();
    // SHA-1 reads the 17 MB of a year of 6-minute rows four times faster than SHA-256 does here,
    // and any change still shows.
    f.mesureChecksum = app::FileSha1(mesure.filePath());
    return f;
}

void SaveStudyRecord(const QString& fileName, const StudyRecord& record, Language langue)
{
    app::ReplacingFile::Write(fileName, StudyJson(record), langue);
}

StudyRecord LoadStudyRecord(const QString& fileName, Language langue)
{
    // QFileInfo::exists follows links and is false for a link whose target is gone. Such a link
    // goes on to the reading, whose error then describes it, instead of being reported as a file
    // that does not exist.
    if (!QFileInfo::exists(fileName) && !QFileInfo(fileName).isSymLink())
        throw EInOutError(kMissing.in(langue).arg(fileName));
    return ReadStudyJson(app::ReadRegularFile(fileName, kMaxStudyFileBytes, langue), fileName, langue);
}

QString StudyMismatch(const StudyRecord& saved, StudyMode mode, const ProjectParameters& p,
    const SeriesFingerprint& now, Language langue)
{
    // The tests run from the most telling reason to the least: a difference in rows or dates can
    // be shown with its values, while a checksum only says that something changed.
    if (saved.mode != mode)
        return kOtherMode.in(langue).arg(StudyModeCode(saved.mode), StudyModeCode(mode));
    const SeriesFingerprint& then = saved.series;
    // With 8760 rows now and 8784 in the record this test answers first, although the checksums
    // would differ as well, and the message gives both counts with their first and last instants.
    if (now.importRows != then.importRows || now.importFirst != then.importFirst
        || now.importLast != then.importLast) {
        return kImportChanged.in(langue).arg(QString::number(now.importRows), InstantText(now.importFirst),
            InstantText(now.importLast), QString::number(then.importRows), InstantText(then.importFirst),
            InstantText(then.importLast));
    }
    if (now.importChecksum != then.importChecksum)
        return kImportWritten.in(langue);
    if (now.mesureRows != then.mesureRows)
        return kMesureRows.in(langue).arg(now.mesureRows).arg(then.mesureRows);
    if (now.mesureChecksum != then.mesureChecksum)
        return kMesureWritten.in(langue);
    // Reached only when the mode and both tables match; its empty text is then the answer "the
    // study belongs".
    return ParameterChange(p, saved.parameters, langue);
}

SavedStudy FindSavedStudy(const app::RunEnvironment& environment, tables::DataFolder& folder, StudyMode mode,
    const ProjectParameters& p)
{
    const Language l = environment.Langue;
    SavedStudy found;
    found.fileName = StudyFileName(environment.DataFolderPath);
    // The usual first run ends here, with its own message and without hashing the tables.
    if (!QFileInfo::exists(found.fileName) && !QFileInfo(found.fileName).isSymLink()) {
        found.message = kNoSavedStudy.in(l).arg(kMissing.in(l).arg(found.fileName));
        return found;
    }
    QString why;
    try {
        StudyRecord saved = LoadStudyRecord(found.fileName, l);
        // The record is loaded first, so a file that is refused costs no hashing. Once it is
        // loaded, both tables are hashed even if the mode differs, because the fingerprint is an
        // argument and is computed before the call.
        const QString mismatch
            = StudyMismatch(saved, mode, p, TakeSeriesFingerprint(folder.Tbl_Import, folder.Tbl_Mesure), l);
        if (mismatch.isEmpty()) {
            found.record = std::move(saved);
            return found;
        }
        // A mismatch sentence does not name the file, so the name is put before it here, with the
        // space French sets before a colon. The messages of the exceptions below already name it.
        why = found.fileName + (l == Language::English ? QStringLiteral(": ") : QStringLiteral(" : "))
            + mismatch;
    } catch (const EInOutError& e) {
        why = e.message();
    } catch (const EConvertError& e) {
        why = e.message();
    }
    found.message = kDoesNotMatch.in(l).arg(why);
    return found;
}

QString StudyNotSavedText(const QString& fileName, const QString& cause, Language langue)
{
    return kNotSaved.in(langue).arg(fileName, cause);
}

} // namespace nimbel::calc
