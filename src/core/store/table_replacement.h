#pragma once
// What a table being rebuilt whole keeps of its own file while its new rows are written beside it
// (see Table::BeginReplace); internal to the table's sources.

#include "core/store/table.h"

namespace nimbel::store {

// The table's own file, still open and locked, with its rows and tags, given back when the
// rebuild is abandoned.
struct Table::Replacement {
    DbfFile previous;
    std::string records;
    std::uint32_t deletedCount = 0;
    std::vector<std::unique_ptr<TableIndex>> indexes;
    bool borrowedLock = false;
};

} // namespace nimbel::store
