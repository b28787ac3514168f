#pragma once
// The reference series shipped beside the program (Source/<region><imperviousness>.csv): one
// line per time step, fields separated by ";" and named by spreadsheet letters. B date
// "dd/mm/yyyy", C time "hh:mm:ss", E storm-water inflow of a 50 ha reference catchment with its
// TSS, COD, NH4-N and NO3 in F, G, H, I; M dry-weather flow of 2000 population equivalents with
// its TSS, COD, NH4-N and NO3 in N, O, P, Q. Numbers with "." as decimal mark, no grouping.
// The loader scales the storm water to the project's catchment and, for a combined sewer
// overflow, mixes in the wastewater of the connected population.

#include "core/app/program_format.h"
#include "core/intake/preparation_context.h"
#include "core/network_kind.h"

#include <QString>

namespace nimbel::store {
class Table;
}

namespace nimbel::intake {

struct ReferenceSeriesSettings {
    double A_catch = 0; // ha, catchment area of the project
    double PE = 0; // population equivalents connected ("CS")
    double Flow_ret = 0; // overflow threshold ("CS"): a tenth of it is withheld at every step
    NetworkKind NetworkType = NetworkKind::SS;
};

// Lines the progress bar counts on per file: a leap year of 6-minute steps and its header.
constexpr int kReferenceFileLines = 87842;

// A number of a reference file with "." as decimal mark: the commas turned into the thousands
// separator of `format` and the points into its decimal separator, then read with `format`.
// "1.5" reads 1.5; "1,5" does not read. On failure returns 0 and clears `ok`; on success leaves
// `ok` as it was.
double ParseReferenceNumber(const QString& text, bool& ok, const app::ProgramFormat& format);

// Replaces the rows of `import` (IMPORT.DBF) by the series of the file at `path`. Blank lines are
// passed over; any other line must hold fields A to Q that read. Throws EConvertError naming the
// file and the line at the first line that does not (fields missing, a date, time or number that
// does not read, bytes that are not text), for a file that does not end with a complete line (one
// cut short) and for a file without data lines; EInOutError when the file cannot be read. On any
// error `import` keeps the series it held.
void LoadReferenceSeries(
    store::Table& import, const QString& path, const ReferenceSeriesSettings& settings, StepContext& context);

} // namespace nimbel::intake
