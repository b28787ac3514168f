#pragma once
// The printed results report of an own-dataset study as a PDF file, its charts drawn offscreen by
// the results page's chart code.

#include "core/calc/study_record.h"
#include "core/language.h"
#include "core/results/results_model.h"

#include <QString>

namespace nimbel::cli {

// Writes the report of the user's language to `path`. Throws
// Exception (EInOutError naming the file or folder) when it cannot be written.
void WriteStudyReport(const results::ResultsModel& model, const calc::StudyRecord& record, Language langue,
    const QString& path);

} // namespace nimbel::cli
