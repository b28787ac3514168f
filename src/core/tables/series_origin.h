#pragma once
// Where the series in IMPORT.DBF came from: a workbook imported by the user, or the reference
// series an applicability test loads for its own run. An own-dataset study must never run on a
// reference series left behind (by a test killed midway, say), so the data folder keeps the
// origin beside the table, in IMPORT.ORIGIN, with a checksum of the IMPORT.DBF it describes.
//
// A replacement of the series writes the origin twice: before, as pending with the checksum of
// the table it replaces, and after, with the checksum of the new table. Whatever point a killed
// program stopped at, the origin read back is that of the table in the folder.

#include "core/language.h"

#include <QString>

namespace nimbel::store {
class Table;
}

namespace nimbel::tables {

struct SeriesOrigin {
    enum class Kind { Unknown, Workbook, Reference };
    Kind kind = Kind::Unknown; // Unknown: IMPORT.DBF was written by an earlier program or by hand
    QString file; // the workbook or the reference file
};

// Call just before IMPORT.DBF (`import`, open) is replaced by the series of `origin`, and again
// with the same origin once the new table is in place (`done`). EInOutError naming the file and
// the cause (in the language `langue`) when the origin cannot be written: the replacement must
// then not go on.
void RecordSeriesOrigin(store::Table& import, const SeriesOrigin& origin, bool done, Language langue);

// The origin of the series now in IMPORT.DBF (`import`, open).
SeriesOrigin FindSeriesOrigin(store::Table& import);

// The file beside IMPORT.DBF that holds the origin.
QString SeriesOriginFileName(const QString& dataFolder);

} // namespace nimbel::tables
