#pragma once
// A workbook into the data folder's IMPORT.DBF as the import page and `nimbel-cli import` make it:
// the series replaced whole, its origin recorded beside it, and the study saved for the series
// before removed, since it no longer describes the data folder.

#include "core/intake/series_steps.h"
#include "core/intake/workbook_import.h"

namespace nimbel {
class Progress;
}
namespace nimbel::store {
class Table;
}

namespace nimbel::calc {

// ImportWorkbook into `import` (the data folder's IMPORT.DBF, open) with the bookkeeping above;
// returns the rows imported and their time step and gaps in `steps`. Errors as ImportWorkbook's,
// and EInOutError when the origin cannot be written; the series before then stays.
int ImportSeries(store::Table& import, const intake::WorkbookImportSettings& settings, Progress& progress,
    intake::SeriesSteps& steps);

} // namespace nimbel::calc
