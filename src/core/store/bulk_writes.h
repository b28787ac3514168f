#pragma once
// A table filled or rewritten in bulk for the length of a step: appended rows reach the file in
// blocks and the last of them when the step ends, edited rows together when it ends, however it
// ends. A step that stops on an error keeps the rows it wrote before. A table rebuilt whole
// (TableReplace) keeps its previous rows instead until the new ones are complete.

#include "core/store/table.h"

#include <vector>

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

// Tables emptied at the start of a calculation and filled across it (the result tables): each is
// rebuilt beside its file (Table::BeginReplace), and the new rows take the old ones' place when
// the calculation ends, however it ends (an error keeps the rows written before it, as a table
// filled in place would). Only a program killed meanwhile leaves the previous rows, whole.
//
// BeginRebuild starts the rebuild, or empties the new rows of one already started; a
// RebuildEnd guard ends it on every way out, and its Commit() where a failure must be seen.
void BeginRebuild(const std::vector<Table*>& tables);

class RebuildEnd {
public:
    explicit RebuildEnd(std::vector<Table*> tables)
        : tables_(std::move(tables))
    {
    }
    // Leaving on an error: a table whose new rows cannot take their place keeps its old ones.
    ~RebuildEnd();
    RebuildEnd(const RebuildEnd&) = delete;
    RebuildEnd& operator=(const RebuildEnd&) = delete;

    void Commit();

private:
    std::vector<Table*> tables_;
};

} // namespace nimbel::store
