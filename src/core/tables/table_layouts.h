#pragma once
// Field layouts and index tags of the working tables. The first tag of each list is the table's
// active order after it is made.

#include "core/store/field_def.h"
#include "core/store/table_index.h"

#include <vector>

namespace nimbel::tables {

using store::FieldList;
using TagList = std::vector<store::TagDef>;

// Data folder: the imported series, the critical year, the climate regions.
FieldList ImportLayout();
TagList ImportTags(); // "PK" = DTOS(DATEMES)+TIMEMES
FieldList MesureLayout();
FieldList RegionLayout();
TagList RegionTags(); // "PK" = CODE

// Tables of the parameter page.
FieldList MesJourLayout();
TagList MesJourTags(); // PK (active), INF, COD, TKN, TSS, NO3
FieldList ResultatLayout();
TagList ResultatTags();
FieldList ResultatbLayout();
TagList ResultatbTags(); // CONC (active), FLUX
FieldList EvInfLayout();
TagList EvInfTags();
FieldList CodPerfLayout();
TagList CodPerfTags();
FieldList MaterialLayout();
TagList MaterialTags();

// Tables of the micropollutant page.
FieldList MesMipLayout();
TagList MesMipTags(); // PK (active), INF descending FOR INFLOW<>0
FieldList ResMipLayout();
TagList ResMipTags(); // PK (active), CONCE, CONCS, CONCSMAX

} // namespace nimbel::tables
