#pragma once
// A table filled or rewritten in bulk for the length of a step: appended rows reach the file in
// blocks and the last of them when the step ends, edited rows together when it ends, however it
// ends. A step that stops on an error keeps the rows it wrote before. A table rebuilt whole
// (TableReplace) keeps its previous rows instead until the new ones are complete.

#include "core/store/table.h"

namespace nimbel::store {

class BulkAppend {
public:
    explicit BulkAppend(Table& table, std::uint32_t expectedRows = 0)
        : table_(table)
    {
        table_.BeginBulkAppend(expectedRows);
    }
    ~BulkAppend()
    {
        try {
            End();
        } catch (...) {
            // Already leaving on an error: that one is the error to report.
        }
    }
    BulkAppend(const BulkAppend&) = delete;
    BulkAppend& operator=(const BulkAppend&) = delete;

    // Writes the rows; call it where a failed write must be seen.
    void End()
    {
        if (!active_)
            return;
        active_ = false;
        if (table_.active())
            table_.EndBulkAppend();
    }

private:
    Table& table_;
    bool active_ = true;
};

class BulkUpdate {
public:
    explicit BulkUpdate(Table& table)
        : table_(table)
    {
        table_.BeginBulkUpdate();
    }
    ~BulkUpdate()
    {
        try {
            End();
        } catch (...) {
            // Already leaving on an error: that one is the error to report.
        }
    }
    BulkUpdate(const BulkUpdate&) = delete;
    BulkUpdate& operator=(const BulkUpdate&) = delete;

    void End()
    {
        if (!active_)
            return;
        active_ = false;
        if (table_.active())
            table_.EndBulkUpdate();
    }

private:
    Table& table_;
    bool active_ = true;
};

// A table emptied and filled anew for the length of a step, taking the place of the old one only
// when Commit() is called: a step that ends on an error, or never ends (the program killed),
// leaves the previous rows whole. See Table::BeginReplace.
class TableReplace {
public:
    explicit TableReplace(Table& table)
        : table_(table)
    {
        table_.BeginReplace();
    }
    ~TableReplace() { table_.AbandonReplace(); }
    TableReplace(const TableReplace&) = delete;
    TableReplace& operator=(const TableReplace&) = delete;

    void Commit() { table_.CommitReplace(); }

private:
    Table& table_;
};

} // namespace nimbel::store
