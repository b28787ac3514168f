/*
 * Rounds by formatting the value as field text and parsing that text back, the route for values
 * the inline shortcut cannot settle.
 */
#include "core/engine/field_rounding.h"

#include "core/exceptions.h"
#include "core/store/xbase_text.h"

#include <QString>

namespace nimbel::engine {

double AsStoredByText(double value, int width, int decimals, std::string_view field)
{
    // A value that is not finite becomes empty text, so it reaches the same throw as an overflow.
    const std::string text = std::isfinite(value) ? store::Str(value, width, decimals) : std::string();
    double stored = 0;
    if (text.empty() || store::IsOverflow(text) || !store::ParseNumericField(text, stored))
        throw EInvalidOperation(
            QStringLiteral("The value %1 of %2 cannot be stored in a field N %3.%4")
                .arg(value, 0, 'g', 17)
                .arg(QString::fromLatin1(field.data(), static_cast<qsizetype>(field.size())))
                .arg(width)
                .arg(decimals));
    return stored;
}

} // namespace nimbel::engine
