#pragma once
// The workbook import: the first worksheet of an .xlsx file into IMPORT.DBF, one row per
// non-empty worksheet row from the first data row on, columns taken by letter, cells trimmed,
// time cells normalised, read with the user's own formats. The import stops at the first cell
// that does not convert and names it ("Cell C1207: ..."), and then, as when no data row is found
// or the program stops midway, the series imported before stays whole: the new one takes its
// place only once it is read to the end.

#include "core/app/program_format.h"
#include "core/intake/inflow_unit.h"
#include "core/intake/xlsx_package.h"
#include "core/language.h"

#include <QString>
#include <QStringList>

namespace nimbel {
class Progress;
}
namespace nimbel::store {
class Table;
}

namespace nimbel::intake {

struct SeriesSteps;

// Column letters of the import page, with its defaults.
struct ImportColumns {
    QString date = QStringLiteral("A");
    QString time = QStringLiteral("B");
    QString inflow = QStringLiteral("C"); // in the unit of WorkbookImportSettings::inflowUnit
    QString cod = QStringLiteral("D"); // mg/l
    QString tkn = QStringLiteral("E"); // NH4-N, mg/l
    QString tss = QStringLiteral("F"); // mg/l
    QString no3 = QStringLiteral("G"); // mg/l
};

// The seven mapping lines "DATEMES=A", "TIMEMES=B", "INFLOW=C", "COD=D", "TKN=E", "TSS=F",
// "NO3=G", in this order.
QStringList ImportMapping(const ImportColumns& columns);

struct WorkbookImportSettings {
    QString fileName;
    int firstRow = 2; // first worksheet row holding data (the page offers 1 to 10)
    QStringList mapping = ImportMapping({}); // "FIELD=letters", fields of the target table
    app::ProgramFormat userFormats = app::ProgramFormat::Program(); // the user's regional formats
    Language langue = Language::French; // of the messages
    InflowUnit inflowUnit = InflowUnit::PerStep; // of the INFLOW column; stored as m3 per step
    XlsxLimits limits;
};

// Reads the workbook into `table` (IMPORT.DBF), whose rows it replaces, and returns the rows
// added, with the series' time step and its gaps in `steps` when given: the rows must fall on one
// regular step (see series_steps.h). An inflow read as a rate becomes the volume of each row's
// step (see inflow_unit.h). The
// information line shows the import while it runs and is cleared however it ends. Throws
// EInOutError for a file that is missing, is not a workbook, has no worksheet, is damaged or
// expands too far; EConvertError for a mapping that does not fit the table, for the first cell
// that does not convert or is implausible (a negative inflow or concentration), for a row that
// repeats an earlier row's date and time, for a row off the series' time step, when no data row is
// found and for a rate without a time step; EAbort when a cancel request on `progress` is heeded
// (between rows). The table keeps its previous rows on any error.
int ImportWorkbook(store::Table& table, const WorkbookImportSettings& settings, Progress& progress,
    SeriesSteps* steps = nullptr);

} // namespace nimbel::intake
