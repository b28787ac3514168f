#pragma once
// The mass balance of one micropollutant over its fate run: what the inflow brought, what left
// with the outflow, the change of what the filter holds and what biodegraded. The fate model
// accounts for every gram at every step, so the balance closes to rounding; its error is shown
// all the same, as the check an engineer can read.

#include "core/language.h"

#include <QString>

#include <array>
#include <optional>

namespace nimbel::micro {

// Masses in g: the model's masses are concentrations (ug/L) times volumes (m3), that is mg,
// divided by 1000 as the results grid shows its masses.
struct MipMassBalance {
    double In = 0; // g, inlet concentration x the record's inflow, over the steps
    double Out = 0; // g, through the orifices and over the basin, with the particles that pass
    double StoredChange = 0; // g, held at the end minus at the start: sorbed, dissolved, retained particles
    double Biodegraded = 0; // g, stored mass lost to biodegradation in dry steps

    // (Out + StoredChange + Biodegraded - In) / In x 100; absent when nothing came in.
    std::optional<double> ErrorPercent() const;
};

using MipMassBalances = std::array<MipMassBalance, 3>; // micropollutant n at index n - 1

// Above this error (in either direction) the results page warns: beyond rounding, something in
// the run did not account for its mass.
constexpr double MipBalanceWarningPercent = 0.01; // %

// Mass (mg) held by the filter: sorbed on the material plus dissolved at `CDISS` (ug/L) in the
// water `V_water` (m3) held by a compartment.
inline double MipHeldMass(double MSTOCK, double CDISS, double V_water)
{
    return MSTOCK + CDISS * V_water;
}

// The warning of the results page for micropollutant `n` (1 to 3), or empty when the error is
// within the bound or cannot be had; English when `langue` is 1, else French.
QString MipMassBalanceWarning(int n, const MipMassBalance& balance, Language langue);

// The figures on one line, in the program's formats: "In 1,234 g, out ...".
QString MipMassBalanceText(int n, const QString& name, const MipMassBalance& balance, Language langue);

} // namespace nimbel::micro
