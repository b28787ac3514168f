#pragma once
// One pollutant's page of the own-dataset results: its legend, the two scrolling columns of
// concentration and flux charts with a handle under each chart, and the row of three box charts.

#include "core/language.h"
#include "core/results/results_model.h"

#include <QString>

class QWidget;

namespace nimbel::gui {

namespace charts {
class ResultChartView;
}

// `pollutant`: "TKN", "COD", "TSS" or "NO3".
QWidget* BuildPollutantPage(const results::ResultsModel& model, const QString& pollutant, Language langue);

// The view of a box chart of the model.
charts::ResultChartView* BoxChartView(
    const results::ResultsModel& model, const QString& name, Language langue);

} // namespace nimbel::gui
