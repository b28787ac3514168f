#pragma once
// The built-in rows of the reference tables: climate regions, performance coefficients, filter
// materials.

#include "core/language.h"

#include <array>

namespace nimbel::store {
class Table;
}

namespace nimbel::tables {

struct RegionRow {
    const char* code;
    double chaud, inter, froid; // seasonal factors
    double tchaud, tinter, tfroid; // seasonal temperatures, degC
    double maxet; // m/d
    std::array<double, 12> ieet; // January to December
};

const std::array<RegionRow, 5>& RegionRows();

// Rewrites REGION (open, "PK" order) so that it holds exactly the five built-in rows: rows of a
// known code are overwritten in place, others and repeated codes deleted, missing codes appended.
void WriteRegionRows(store::Table& region);

// Appends the three CODPERF rows and the four MATERIAL rows (names in English when
// `langue` is 1, in French otherwise) to freshly made tables.
void AppendCodPerfRows(store::Table& codPerf);
void AppendMaterialRows(store::Table& material, Language langue);

} // namespace nimbel::tables
