#include "core/engine/field_rounding.h"

#include "core/exceptions.h"
#include "core/store/xbase_text.h"

#include <QString>
#include <array>
#include <cmath>

namespace nimbel::engine {

namespace {

[[noreturn]] void ThrowNotStorable(double value, int width, int decimals, std::string_view field)
{
    throw EInvalidOperation(QStringLiteral("The value %1 of %2 cannot be stored in a field N %3.%4")
                                .arg(value, 0, 'g', 17)
                                .arg(QString::fromLatin1(field.data(), static_cast<qsizetype>(field.size())))
                                .arg(width)
                                .arg(decimals));
}

// The field text written and read back: the reference behaviour.
double ThroughText(double value, int width, int decimals, std::string_view field)
{
    const std::string text = store::Str(value, width, decimals);
    double stored = 0;
    if (store::IsOverflow(text) || !store::ParseNumericField(text, stored))
        ThrowNotStorable(value, width, decimals, field);
    return stored;
}

} // namespace

double AsStored(double value, int width, int decimals, std::string_view field)
{
    if (!std::isfinite(value))
        ThrowNotStorable(value, width, decimals, field);
    static constexpr std::array<double, 10> scales { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9 };
    const double magnitude = std::fabs(value);
    // Fast path for the magnitudes the engine meets: the field keeps k / 10^decimals with k the
    // whole number nearest to |value| x 10^decimals. When the product lies clearly away from a
    // half, neither its own rounding (2^-53 relative) nor the 16-digit reduction of STR (5e-16
    // relative) can move k, and k / 10^decimals divided in IEEE arithmetic is the double nearest
    // to that decimal, which is what reading the text gives. Anything closer takes the text.
    if (decimals >= 0 && decimals < static_cast<int>(scales.size()) && magnitude < 1e9 && width >= 12 + decimals) {
        const double scale = scales[static_cast<std::size_t>(decimals)];
        const double y = magnitude * scale;
        const double distance = std::fabs(y - std::floor(y) - 0.5);
        if (distance > y * 2e-15 + 1e-9) {
            const double k = std::trunc(y + 0.5);
            if (k == 0)
                return 0.0; // STR writes no sign on a zero
            return value < 0 ? -(k / scale) : k / scale;
        }
    }
    return ThroughText(value, width, decimals, field);
}

} // namespace nimbel::engine
