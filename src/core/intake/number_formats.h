#pragma once
// Whether a cell's number format shows its number as a date, a time of day or both. A workbook
// stores dates and times as day numbers; only the format tells them from plain numbers.

#include <QDate>
#include <QString>
#include <QStringView>

namespace nimbel::intake {

enum class NumberFormatKind { General, Date, Time, DateTime };

// The formats every spreadsheet program knows by number (0 to 163).
NumberFormatKind BuiltInFormatKind(int id);

// A format code such as "dd/mm/yyyy", "[h]:mm:ss" or "0.00": its first section decides.
NumberFormatKind FormatCodeKind(QStringView code);

inline bool ShowsDateOrTime(NumberFormatKind kind)
{
    return kind != NumberFormatKind::General;
}

// A day number with its fraction rounded to the nearest second, split into day and second of
// the day. False when the number is not finite or lies beyond the years 0 to 9999.
bool SplitSerial(double serial, long long& day, int& secondOfDay);

// The calendar day of a whole day number in the 1900 or the 1904 date system; invalid when the
// number names no day (0 and below, the 29 February 1900 that the 1900 system counts but that
// never was, or after 31/12/9999).
QDate SerialDay(long long day, bool date1904);

// "hh" + sep + "mm" + sep + "ss" for a second of the day.
QString TimeOfDayText(int secondOfDay, QChar separator);

} // namespace nimbel::intake
