/*
 * Puts dates and numbers into run-log text with the format the caller passes, giving an invalid
 * date a fixed day to print.
 */
#include "core/intake/preparation_context.h"

#include "core/app/text_forms.h"

#include <algorithm>

namespace nimbel::intake {

QString LogDate(const QDate& date, const app::ProgramFormat& format)
{
    return format.DateToStr(date.isValid() ? date : QDate(1899, 12, 30));
}

QString LogNumber(double value, int decimals, int width, const app::ProgramFormat& format)
{
    return app::PadLeft(format.FormatFixed(value, decimals), width);
}

} // namespace nimbel::intake
