#pragma once
// One tag of a table's compound index, held in memory: its definition, its parsed expressions
// and its entries in key order. The table keeps every tag in step with each row it writes; the
// .CDX file is laid out from these when the table is flushed or closed.

#include "core/store/cdx_file.h"
#include "core/store/key_expression.h"

#include <set>
#include <string>
#include <vector>

namespace nimbel::store {

struct TagDef {
    std::string name;
    std::string keyExpression;
    std::string forExpression;
    bool descending = false;
};

struct IndexEntry {
    std::string key;
    std::uint32_t record = 0;
    bool operator<(const IndexEntry& o) const
    {
        const int c = key.compare(o.key); // std::string compares bytes as unsigned char
        return c < 0 || (c == 0 && record < o.record);
    }
};

class TableIndex {
public:
    TableIndex(TagDef def, const FieldList& fields);

    const TagDef& def() const { return def_; }
    const KeyExpression& key() const { return key_; }
    const std::set<IndexEntry>& entries() const { return entries_; }

    // Adds, replaces or removes the entry of record `recno` after its bytes changed.
    void Update(std::uint32_t recno, const char* record);
    void Clear();

    // Rebuilds from `count` records laid end to end in `records`.
    void Rebuild(const std::string& records, int recordLength, std::uint32_t count);

    // Takes the stored entries of an index file when they match what the rows give; returns
    // false (and changes nothing) when they do not.
    bool Adopt(const CdxTag& stored, const std::string& records, int recordLength, std::uint32_t count);

    CdxTag ToCdx() const;

    // Key bytes for looking up `record`, empty when the record is not in the tag.
    const std::string& KeyOf(std::uint32_t recno) const;

private:
    bool Accepts(const char* record) const { return condition_.empty() || condition_.Evaluate(record); }

    TagDef def_;
    KeyExpression key_;
    ForCondition condition_;
    std::set<IndexEntry> entries_;
    std::vector<std::string> keyOf_; // by record number; empty when not in the tag
};

} // namespace nimbel::store
