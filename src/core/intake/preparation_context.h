#pragma once
// What every step of the series preparation reports to: the run log (which writes nothing when
// Debug is off), the page's progress bar, and the program's formats for dates and numbers in
// the log. Dates are whole days; an invalid QDate stands for the date 0 that a step returns
// when it finds nothing.

#include "core/app/program_format.h"
#include "core/app/run_log.h"
#include "core/progress.h"

#include <QDate>
#include <QString>

namespace nimbel::intake {

struct StepContext {
    app::RunLog& log;
    Progress& progress;
    app::ProgramFormat format = app::ProgramFormat::Program();
    Language langue = Language::English; // of the messages
};

// A date as the run log writes it; the date 0 reads "30/12/1899", the first day of the
// program's day count.
QString LogDate(const QDate& date, const app::ProgramFormat& format);

// `value` with `decimals` decimals right-aligned with spaces in `width` characters.
QString LogNumber(double value, int decimals, int width, const app::ProgramFormat& format);

} // namespace nimbel::intake
