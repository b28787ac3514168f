#pragma once
// The history grid of the micropollutant results: one row of 17 values per micropollutant, from
// its inlet and outlet boxes and the run's summary values, with the grid's two header rows.

#include "core/language.h"
#include "core/micro/mip_statistics.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace nimbel::micro {

constexpr int MipHistoryColumns = 17; // data columns 1 to 17; column 0 holds the row's number

// Columns 1 to 17 at indices 0 to 16. A value that cannot be had is absent: the order
// statistics of a micropollutant without events, and the saturation rate when no absorbent
// material was in contact (`mipQmat` 0), which would otherwise divide by zero.
using MipHistoryRow = std::array<std::optional<double>, MipHistoryColumns>;

// `mipStock` and `mipQmat` as the run leaves them (MipStock[n], MipQmat[n]); `massBrought` (g)
// the mass that came in over the run, the sum of the inlet concentration times the inflow.
MipHistoryRow ComputeMipHistoryRow(const MipBoxStatistics& inlet, const MipBoxStatistics& outlet,
    double mipStock, double mipQmat, double massBrought);

// A cell as the grid writes it: fixed point, 6 decimals, in the program's format; empty when absent.
QString MipHistoryCellText(const std::optional<double>& value);

// Header rows 0 and 1 of columns 1 to 17, English (`langue` 1) or French.
QStringList MipHistoryHeader(int row, Language langue);

// Why the saturation rate of micropollutant `n` (1 to 3) is missing, and what to change.
QString MipNoMaterialMessage(int n, Language langue);

} // namespace nimbel::micro
