#pragma once
// The unit of a workbook's inflow column. Every later step reads INFLOW of IMPORT.DBF as the water
// volume that enters during the row's time step (m3), so a rate is turned into that volume at
// import, with the series' own time step as the import finds it over all its rows. With hourly rows a rate in
// m3/h and the volume per step agree; with 6-minute rows they differ tenfold.

#include "core/language.h"

#include <QString>

#include <optional>
#include <vector>

namespace nimbel::app {
class SettingsFile;
}
namespace nimbel::store {
class Table;
}

namespace nimbel::intake {

enum class InflowUnit {
    PerStep, // m3 per time step, stored as it is
    CubicMetresPerHour, // m3/h
    LitresPerSecond, // l/s
};

// The settings and command-line word of a unit ("step", "m3h", "ls"), and back (none for another).
QString InflowUnitKey(InflowUnit unit);
std::optional<InflowUnit> InflowUnitFromKey(const QString& key);

// The unit as the import page names it ("m3 per time step", "m3/h", "l/s"), in the language
// `langue`.
QString InflowUnitText(InflowUnit unit, Language langue);

// Key "Inflow_unit" of the user's section: the import page's last choice (m3 per time step when
// missing or not one of the words).
InflowUnit ReadInflowUnit(const app::SettingsFile& settings, const QString& section);
void WriteInflowUnit(app::SettingsFile& settings, const QString& section, InflowUnit unit);

// m3 that a rate of 1 in `unit` brings in `stepHours` hours (1 for the volume per step itself).
double StepVolumeFactor(InflowUnit unit, double stepHours);

// The rows of `import` (IMPORT.DBF, just filled) as rates in `unit`, `rates` holding the
// inflow of each row in record order as read: rewrites INFLOW as the volume of the row's step of
// `stepHours` hours (the series' checked step, see series_steps.h), each value rounded once as the
// field stores it.
void StoreStepVolumes(
    store::Table& import, InflowUnit unit, const std::vector<double>& rates, double stepHours);

// Why a rate cannot be turned into volumes when the worksheet gave `rows` rows (fewer than two, so
// no time step), in the language `langue`.
QString InflowWithoutStepText(InflowUnit unit, int rows, Language langue);

} // namespace nimbel::intake
