#pragma once
// Guards of the engine's divisions. The model divides without a guard wherever the settings of
// the driver and the search keep the divisor away from 0; a run fed other settings stops here,
// naming the quantity, before an infinity or a NaN can reach a table or the run log.

#include "core/exceptions.h"

#include <QString>
#include <cmath>

namespace nimbel::engine {

// Throws EZeroDivide naming `quantity` (and the row when `row` > 0) when `divisor` is 0.
inline void RequireDivisor(double divisor, const char* quantity, long long row = 0)
{
    if (divisor != 0.0)
        return;
    const QString where = row > 0 ? QStringLiteral(" (row %1 of MESURE.DBF)").arg(row) : QString();
    throw EZeroDivide(QStringLiteral("Sizing engine: %1 is 0, the run cannot divide by it%2")
                          .arg(QLatin1String(quantity), where));
}

// Throws EInvalidOperation naming `quantity` when `condition` does not hold.
inline void RequireSetting(bool condition, const char* quantity, const QString& expected)
{
    if (!condition)
        throw EInvalidOperation(
            QStringLiteral("Sizing engine: %1 must be %2").arg(QLatin1String(quantity), expected));
}

// Throws EInvalidOperation naming `quantity` when `value` is an infinity or a NaN: the model has
// left the range where its balances stay bounded (hourly steps on a filter whose orifices pass
// more than twice its drainage layer in a step make that layer's mass oscillate and grow).
inline void RequireFinite(double value, const char* quantity, long long row = 0)
{
    if (std::isfinite(value))
        return;
    const QString where = row > 0 ? QStringLiteral(" at row %1 of MESURE.DBF").arg(row) : QString();
    throw EInvalidOperation(
        QStringLiteral("Sizing engine: %1 is not a finite number%2; the settings take the "
                       "model outside its range")
            .arg(QLatin1String(quantity), where));
}

} // namespace nimbel::engine
