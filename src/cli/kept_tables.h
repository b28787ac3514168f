#pragma once
// --keep DIR: copies of tables for the user, put in place as a set. The set is copied whole into a
// folder of ours beside DIR first (each file checked and put on the disk), then moved in: a full
// disk or the program killed while copying leave DIR with the set it held before, never a mix of
// two studies.

#include "core/language.h"

#include <QString>

#include <initializer_list>
#include <utility>

namespace nimbel {
class Progress;
}
namespace nimbel::store {
class Table;
}
namespace nimbel::tables {
class CalcPageTables;
}

namespace nimbel::cli {

// Copies each table (its .DBF with its .CDX, flushed first so that the index is whole) into
// `folder`, made when missing, under the name given; `progress` counts the tables copied. Throws
// EInOutError naming the table, the folder and the system's reason (in the language `langue`);
// `folder` is then as it was.
void CopyTables(std::initializer_list<std::pair<store::Table*, const char*>> kept, const QString& folder,
    Language langue, Progress& progress);

// The page tables MESJOUR, RESULTAT, RESULTATB and EVINF, as CopyTables.
void KeepTables(tables::CalcPageTables& tables, const QString& folder, Language langue, Progress& progress);

} // namespace nimbel::cli
