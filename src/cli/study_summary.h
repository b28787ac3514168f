#pragma once
// What a study prints when it ends: as text for a reader, or as JSON whose keys are the names
// the calculation gives these values.

#include "core/app/program_format.h"
#include "core/calc/study_record.h"
#include "core/calc/verdict.h"
#include "core/language.h"
#include "core/results/results_model.h"

#include <QJsonObject>
#include <QString>
#include <QTextStream>

#include <optional>
#include <vector>

namespace nimbel::store {
class Table;
}

namespace nimbel::cli {

// One row of RESULTAT: the outflow concentration and load of a pollutant for a material and area.
struct ResultRow {
    QString POL; // "COD", "TSS", "TKN" or "NO3"
    int MAT = 0;
    double SUR = 0; // m2
    double CONC = 0; // mg/L
    double FLUX = 0;
};

struct StudySummary {
    calc::StudyRecord study; // its mode says what is shown
    std::vector<ResultRow> rows; // "OD"
    std::optional<results::ResultsModel> model; // "OD": what the results page shows
    calc::Verdict verdict; // "AT"
};

// RESULTAT in its key order (pollutant, material, area).
std::vector<ResultRow> ReadResultRows(store::Table& resultat);

// The threshold a pollutant's concentration is held against (TKN against NH4-N), 0 for others.
double ThresholdOf(const QString& pollutant, const calc::StudyRecord& results);

QJsonObject SummaryJson(const StudySummary& summary);
void WriteSummaryText(
    QTextStream& out, const StudySummary& summary, Language langue, const app::ProgramFormat& format);

} // namespace nimbel::cli
