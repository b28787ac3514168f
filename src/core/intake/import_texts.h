#pragma once
// The workbook import's messages in English and French, chosen by the language.
// Texts hold %1, %2 for the values QString::arg puts in.

#include "core/language.h"

#include <QString>

namespace nimbel::intake {

enum class ImportText {
    InProgress,
    CellFault, // %1 cell ("C1207"), %2 reason
    NotANumber, // %1 text
    NotADate, // %1 text
    NumberNotADate, // %1 number
    NumberNotATime, // %1 number
    BooleanNotADateOrTime,
    ErrorValue, // %1 error code
    DateMissing,
    TimeMissing,
    HourBeforeMarker, // %1 hour text
    TimeTooLong, // %1 text, %2 width
    FieldRefused, // %1 cause from the table
    NotAWorkbook, // %1 file
    NoWorksheet, // %1 file
    TooLarge, // %1 file, %2 megabytes
    Damaged, // %1 file, %2 part, %3 cause
    FileMissing, // %1 file
    BadMapping, // %1 mapping line
    UnknownField, // %1 field name
    BadFirstRow, // %1 row
    NotATime, // %1 text
    StoredNotANumber, // %1 stored value
    Negative, // %1 number
    NoDataRow, // %1 file, %2 first data row
    RepeatedMoment, // %1 row, %2 earlier row, %3 date, %4 time
};

QString Text(ImportText text, Language langue);

} // namespace nimbel::intake
