/*
 * Starts and ends the rebuild of several tables, with replacing() telling which of them are still
 * under way.
 */
#include "core/store/bulk_writes.h"

namespace nimbel::store {

void BeginRebuild(const std::vector<Table*>& tables)
{
    for (Table* table : tables) {
        if (table->replacing())
            table->Zap();
        else
            table->BeginReplace();
    }
}

RebuildEnd::~RebuildEnd()
{
    for (Table* table : tables_) {
        if (!table->replacing())
            continue;
        // An exception must not leave a destructor, and catching it inside the loop lets the
        // remaining tables be ended too.
        try {
            if (table->state() != TableState::Browse)
                table->Cancel(); // the row being written when the error came
            table->CommitReplace();
        } catch (...) {
            table->AbandonReplace();
        }
    }
}

void RebuildEnd::Commit()
{
    for (Table* table : tables_) {
        if (table->replacing())
            table->CommitReplace();
    }
}

} // namespace nimbel::store
