#pragma once
// A worksheet cell turned into the value of a date, time or number field, read with the user's
// own formats: the decimal and thousands separators of numbers typed as text, the date separator
// of dates typed as text (day, month, four-digit year) and the time separator of times.
// Each conversion throws EConvertError with the reason in the user's language; the caller adds
// the cell's name.

#include "core/app/program_format.h"
#include "core/intake/worksheet_rows.h"
#include "core/language.h"

#include <QDate>
#include <QString>

#include <optional>

namespace nimbel::intake {

struct CellReading {
    const app::ProgramFormat& user; // the user's formats, never the program's
    bool date1904 = false; // the workbook counts days from 1904
    Language langue = Language::French;
};

// True for a cell with nothing in it, or only blanks.
bool IsBlankCell(const SheetCell& cell);

QDate CellDate(const SheetCell& cell, const CellReading& reading);
// The time text normalised as the time cells are; a cell without the time separator keeps its text.
QString CellTime(const SheetCell& cell, const CellReading& reading);
// nullopt for a blank cell: the field stays blank and reads as 0.
std::optional<double> CellNumber(const SheetCell& cell, const CellReading& reading);
// Any other text field: the cell's text as a spreadsheet shows it with the user's formats.
QString CellText(const SheetCell& cell, const CellReading& reading);

} // namespace nimbel::intake
