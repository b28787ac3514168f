#pragma once
// The study record kept beside the tables it belongs to: a small JSON file in the data folder,
// written when a study runs to its end, so that a later program (the micropollutant calculation
// of the command line, the result pages) can start from it instead of running the study again.
// It carries a fingerprint of IMPORT.DBF and MESURE.DBF; a record whose tables have changed since,
// or whose parameters are not those asked for, is not used.

#include "core/calc/study_record.h"
#include "core/language.h"

#include <QString>

#include <optional>

namespace nimbel::store {
class Table;
}
namespace nimbel::app {
struct RunEnvironment;
}
namespace nimbel::tables {
class DataFolder;
}

namespace nimbel::calc {

// The data folder's saved study: `dataFolder` + "/STUDY.JSON".
QString StudyFileName(const QString& dataFolder);

// Removes the data folder's saved study, if any: the tables it describes are about to change.
void RemoveSavedStudy(const QString& dataFolder);

// The fingerprint of the series (IMPORT.DBF, open; its "PK" order gives the first and last rows,
// and its file is read whole) and of the critical year (MESURE.DBF, open: its file is read
// whole). IMPORT.DBF keeps its index order, its cursor on the first row.
SeriesFingerprint TakeSeriesFingerprint(store::Table& import, store::Table& mesure);

// Writes the record (its `series` as the fingerprint) to `fileName`, replacing the file whole or
// not at all. EInOutError naming the file and the cause (in the language `langue`) when it cannot
// be written.
void SaveStudyRecord(const QString& fileName, const StudyRecord& record, Language langue = Language::English);

// Reads a record written by SaveStudyRecord. EInOutError when the file does not exist, cannot be
// read, is not a regular file (a pipe, a device) or is larger than a saved study can be;
// EConvertError when it is no saved study of this program as it wrote it (see study_json.h);
// both name the file, in the language `langue`.
StudyRecord LoadStudyRecord(const QString& fileName, Language langue);

// Why `saved` does not belong to the tables whose fingerprint is `now`, or was made in another
// mode or with other parameters than `p`; empty when it belongs. In the language `langue`.
QString StudyMismatch(const StudyRecord& saved, StudyMode mode, const ProjectParameters& p,
    const SeriesFingerprint& now, Language langue);

// The saved study of `folder` (its name as the environment gives it) when it matches its tables,
// the mode and the parameters `p`; otherwise none, and `message` says why ("The saved study does
// not match the series (file: reason): running the study again") in the environment's language.
struct SavedStudy {
    std::optional<StudyRecord> record;
    QString fileName;
    QString message;
};
SavedStudy FindSavedStudy(const app::RunEnvironment& environment, tables::DataFolder& folder, StudyMode mode,
    const ProjectParameters& p);

// The warning of a study that ran but could not be saved in `fileName` because of `cause`.
QString StudyNotSavedText(const QString& fileName, const QString& cause, Language langue);

} // namespace nimbel::calc
