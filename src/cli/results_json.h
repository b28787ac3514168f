#pragma once
// The own-dataset results in the study's JSON summary: every chart's data under its name, the
// ranking table and the smallest area meeting every threshold.

#include "core/results/results_model.h"

#include <QJsonArray>
#include <QJsonObject>

namespace nimbel::cli {

// Keyed by chart name: box charts {"box": {min, lq, median, uq, max, count} or null, and
// "design_volume" on the event-volume charts}, the history {"bars": [[date, inflow]...]}, curve
// charts {"series": [{"key", "points": [[area, value]...]}...]}. A value the rank rule cannot
// reach is null.
QJsonObject ChartsJson(const results::ResultsModel& model);

// The filled lines of the ranking table: [begin, end, load kg, mean flow m3/day, in the year].
QJsonArray RankingJson(const results::ResultsModel& model);

// Keyed by material code: {"grid": m2 or null, "interpolated": m2 or null}.
QJsonObject SmallestAreaJson(const results::ResultsModel& model);

} // namespace nimbel::cli
