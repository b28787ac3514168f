#pragma once
// What the micro command prints: the history grid of the micropollutant results, as text for a
// reader (one block per micropollutant, a line per column of the grid) or as JSON.

#include "core/language.h"
#include "core/micro/mip_results.h"

#include <QJsonObject>
#include <QTextStream>

#include <vector>

namespace nimbel::cli {

QJsonObject MicroJson(const std::vector<micro::MipResult>& results);
void WriteMicroText(QTextStream& out, const std::vector<micro::MipResult>& results, Language langue);

} // namespace nimbel::cli
