/*
 * Keeps a list of tables without owning them, so that they can be closed or let go together.
 */
#include "core/store/database.h"

#include "core/store/table.h"

#include <algorithm>

namespace nimbel::store {

Database::~Database()
{
    // Walks a copy, so a Detach during setDatabase cannot upset the loop.
    for (Table* table : std::vector<Table*>(tables_))
        table->setDatabase(nullptr);
}

void Database::CloseAll()
{
    for (Table* table : tables_)
        table->Close();
}

void Database::Attach(Table* table)
{
    if (std::find(tables_.begin(), tables_.end(), table) == tables_.end())
        tables_.push_back(table);
}

void Database::Detach(Table* table)
{
    tables_.erase(std::remove(tables_.begin(), tables_.end(), table), tables_.end());
}

} // namespace nimbel::store
