#pragma once
// Seasons of the year as the engine, the series preparation and the micropollutant model share
// them: warm from 23 June, cold from 23 December, intermediate between, every year alike.

#include <QDate>
#include <QString>

namespace nimbel::app {

// "CHAUD" from 06-23 to 09-22, "FROID" from 12-23 to 03-22, "INTER" on every other day.
QString SeasonOfDate(const QDate& date);

// True when a day of the warm season lies in [first, last]; false when none does, when first
// is after last or when a date is invalid.
bool HasWarmDay(const QDate& first, const QDate& last);

} // namespace nimbel::app
