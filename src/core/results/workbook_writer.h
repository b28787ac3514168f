#pragma once
// Writes worksheets to an .xlsx file through nimbel-xlsx-writer, run as a process of its own (the
// reason is in src/xlsx_writer/main.cpp). The file appears whole or not at all: the writer
// writes beside it under a temporary name, which replaces the file only once it is complete.

#include "core/language.h"
#include "core/results/workbook_sheets.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace nimbel {
class Progress;
}

namespace nimbel::results {

// The places nimbel-xlsx-writer is looked for, in order: beside the program (`programFolder`,
// as in the build folder), then where the installation puts it (libexec/nimbel).
QStringList XlsxWriterCandidates(const QString& programFolder);
// The first candidate that is an executable file; empty when there is none.
QString FindXlsxWriter(const QString& programFolder);

// Writes `sheets` to `fileName` with the writer program `writer`. Raises EInOutError naming the
// file and the cause, in the language `langue`, when the writer is missing
// or fails or the folder cannot be written; an existing file then stays as it was.
void WriteWorkbook(const std::vector<WorkbookSheet>& sheets, const QString& fileName, const QString& writer,
    Language langue);
// The same, stopped when `cancel` asks (before the writer starts, or by ending it): raises EAbort
// and leaves no file behind, an existing one as it was.
void WriteWorkbook(const std::vector<WorkbookSheet>& sheets, const QString& fileName, const QString& writer,
    Language langue, const Progress& cancel);

} // namespace nimbel::results
