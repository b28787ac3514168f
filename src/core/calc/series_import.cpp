#include "core/calc/series_import.h"

#include "core/calc/study_file.h"
#include "core/store/table.h"
#include "core/tables/series_origin.h"

#include <QFileInfo>

namespace nimbel::calc {

int ImportSeries(store::Table& import, const intake::WorkbookImportSettings& settings, Progress& progress,
    intake::SeriesSteps& steps)
{
    const tables::SeriesOrigin origin { tables::SeriesOrigin::Kind::Workbook,
        QFileInfo(settings.fileName).absoluteFilePath() };
    tables::RecordSeriesOrigin(import, origin, false, settings.langue);
    const int rows = intake::ImportWorkbook(import, settings, progress, &steps);
    tables::RecordSeriesOrigin(import, origin, true, settings.langue);
    // The saved study was made on the series just replaced (and on its critical year in
    // MESURE.DBF, which no later step reads without a study first).
    RemoveSavedStudy(QFileInfo(import.filePath()).absolutePath());
    return rows;
}

} // namespace nimbel::calc
