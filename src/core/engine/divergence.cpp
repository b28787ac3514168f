/*
 * Builds the text that tells the user where a run diverged, then throws it as an
 * EInvalidOperation. RequireHeld in the header calls StopDivergingStep once a value is out of
 * range, and the message is put together from the series row, the quantity's wording and unit, and
 * the value. Since the finished text travels in the exception, whoever catches it needs neither
 * the series nor the row.
 */
#include "core/engine/divergence.h"

#include "core/bilingual.h"
#include "core/exceptions.h"

#include <array>

namespace nimbel::engine {

namespace {

// The position in the table is the only link to HeldQuantity. A new quantity needs its row at the
// same position and a larger array size, because an array with too few rows still compiles.
struct QuantityWords {
    Bilingual words; // %1: the compartment's number
    const char* unit;
};

// In the order of HeldQuantity.
constexpr std::array<QuantityWords, 10> kQuantities { {
    { { "the concentration of the water leaving the filter", "la concentration de l'eau sortant du filtre" },
        "mg/l" },
    { { "the flux of pollutant leaving the filter", "le flux de polluant sortant du filtre" }, "g/h" },
    { { "the pollutant held in the drainage layer of compartment %1",
          "le polluant retenu dans la couche drainante du compartiment %1" },
        "g" },
    { { "the concentration of the water leaving the drainage layer of compartment %1",
          "la concentration de l'eau sortant de la couche drainante du compartiment %1" },
        "mg/l" },
    { { "the NH4-N nitrified on the filter material of compartment %1",
          "le N-NH4 nitrifié sur le matériau filtrant du compartiment %1" },
        "g" },
    { { "the NH4-N nitrified in the drainage layer of compartment %1",
          "le N-NH4 nitrifié dans la couche drainante du compartiment %1" },
        "g" },
    { { "the water in the pores of the filter material of compartment %1",
          "l'eau dans les pores du matériau filtrant du compartiment %1" },
        "m3" },
    { { "the water held in the drainage layer of compartment %1",
          "l'eau retenue dans la couche drainante du compartiment %1" },
        "m3" },
    { { "the water ponding on compartment %1", "l'eau en surface du compartiment %1" }, "m3" },
    { { "the water held in the basin above the filters",
          "l'eau retenue dans le bassin au-dessus des filtres" },
        "m3" },
} };

// Filled first with date and time; the result then becomes %1 of kMessage.
constexpr Bilingual kWhen { "on %1 at %2", "le %1 à %2" };
constexpr Bilingual kMessage {
    "The calculation diverges %1 (row %2 of MESURE.DBF): %3 reaches %4 %5, more than the tables can hold, "
    "as the balances of the step no longer converge. Check the series around that time (its inflow is the "
    "volume of each time step in m3: choose m3/h or l/s on the import page for a rate) and the project's "
    "parameters, then run the calculation again.",
    "Le calcul diverge %1 (ligne %2 de MESURE.DBF) : %3 atteint %4 %5, plus que les tables ne peuvent "
    "contenir, car les bilans du pas ne convergent plus. Vérifiez la série autour de ce moment "
    "(son débit est le volume de chaque pas de temps en m3 : choisissez m3/h ou l/s sur la page d'import "
    "pour un débit) et les paramètres du projet, puis relancez le calcul."
};

// A value far out of range, as the program writes numbers: three digits, decimal comma.
QString RoughNumber(double value)
{
    // 1234567890123 becomes "1,23E+12". An infinity or a NaN has no decimal point to replace.
    return QString::number(value, 'E', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

QString DivergenceMessage(const MesureSeries& series, std::size_t row, HeldQuantity quantity, int compartment,
    double value, Language langue)
{
    QString when;
    // Dates and times are checked separately, as either list may be shorter than the row number.
    // Without a date the moment stays empty and the row number alone locates the step; with a date
    // but no time, a dash stands for the time.
    if (row < series.DATEMES.size()) {
        const QString time = row < series.TIMEMES.size() ? series.TIMEMES[row] : QString();
        when = kWhen.in(langue).arg(series.DATEMES[row].toString(QStringLiteral("dd/MM/yyyy")),
            time.isEmpty() ? QStringLiteral("-") : time);
    }
    const QuantityWords& q = kQuantities[static_cast<std::size_t>(quantity)];
    QString words = q.words.in(langue);
    // Quantities of the filter as a whole have no placeholder, and calling arg() on them would
    // make Qt log a warning. Their compartment number is ignored.
    if (words.contains(QLatin1String("%1")))
        words = words.arg(compartment);
    // Each arg() call fills the lowest placeholders left: the moment takes %1, the row %2, and the
    // last call %3 to %5 together. `row` counts from 0 and the message from 1, so row 0 is shown
    // as row 1.
    return kMessage.in(langue).arg(when).arg(row + 1).arg(words, RoughNumber(value), QLatin1String(q.unit));
}

void StopDivergingStep(const MesureSeries& series, std::size_t row, HeldQuantity quantity, int compartment,
    double value, Language langue)
{
    throw EInvalidOperation(DivergenceMessage(series, row, quantity, compartment, value, langue));
}

} // namespace nimbel::engine
