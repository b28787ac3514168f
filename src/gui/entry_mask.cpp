/*
 * Builds the entry masks and the matching typing pattern from one digit budget, in which a decimal
 * field's separator also takes a place.
 */
#include "gui/entry_mask.h"

namespace nimbel::gui {

namespace {

QString Optional(int times)
{
    return QStringLiteral("[#]").repeated(qMax(0, times));
}

int IntegerDigits(int digits, int decimals)
{
    // With 12 digits and 2 decimals, 12 - 2 - 1 = 9 places remain before the separator.
    return decimals == 0 ? digits : digits - decimals - 1;
}

} // namespace

QString DecimalMask(int digits, int decimals)
{
    QString mask = QStringLiteral("[{+,-}]#") + Optional(decimals == 0 ? digits - 1 : digits - decimals - 2);
    if (decimals > 0)
        mask += QStringLiteral("[{;,,;.}#") + Optional(decimals - 1) + QLatin1Char(']');
    return mask;
}

QString IntegerMask(int digits)
{
    return QStringLiteral("[{+,-}]#") + Optional(digits - 1);
}

QString DecimalPattern(int digits, int decimals)
{
    QString pattern = QStringLiteral("[+-]?\\d{0,%1}").arg(qMax(1, IntegerDigits(digits, decimals)));
    if (decimals > 0)
        pattern += QStringLiteral("([,.]\\d{0,%1})?").arg(decimals);
    return pattern;
}

} // namespace nimbel::gui
