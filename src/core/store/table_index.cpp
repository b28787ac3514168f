/*
 * Keeps the entries of one tag sorted by key, then record number, beside a list of the key each
 * record is entered under. Rebuild fills both by evaluating the rows, and Adopt fills them from an
 * index file's entries once these are checked against the rows. Update then follows single rows,
 * using the listed key to find the old entry, as the row's former bytes are gone by then. The set
 * and the list must therefore change together. ToCdx turns the entries back into the form that is
 * written to disk.
 */
#include "core/store/table_index.h"

#include "core/store/xbase_text.h"

#include <algorithm>
#include <cmath>

namespace nimbel::store {

namespace {

const std::string kNoKey;

// Numeric keys written by other engines may come from a text-to-double conversion that is off
// by an ulp or two; such a key still belongs to the row.
bool SameNumericKey(const std::string& stored, const std::string& computed)
{
    if (stored.size() != 8 || computed.size() != 8)
        return false;
    double a = NumericKeyValue(stored);
    const double b = NumericKeyValue(computed);
    // Moves at most two representable doubles towards b: keys two steps apart match, keys three
    // apart do not.
    for (int step = 0; step < 2 && a != b; ++step)
        a = std::nextafter(a, b);
    return a == b;
}

} // namespace

// The expressions are parsed from def_, not from the moved-from parameter, so def_ must stay
// declared before key_ and condition_.
TableIndex::TableIndex(TagDef def, const FieldList& fields)
    : def_(std::move(def))
    , key_(KeyExpression::Parse(def_.keyExpression, fields))
    , condition_(ForCondition::Parse(def_.forExpression, fields))
{
}

void TableIndex::Update(std::uint32_t recno, const char* record)
{
    // Record numbers start at 1 and slot 0 stays unused, so record 7 needs 8 slots.
    if (keyOf_.size() <= recno)
        keyOf_.resize(static_cast<std::size_t>(recno) + 1);
    std::string& current = keyOf_[recno];
    // An empty key stands for a record the condition leaves out; the steps below then only remove
    // its old entry, if any.
    std::string next = Accepts(record) ? key_.Evaluate(record) : std::string();
    if (!current.empty() && current == next)
        return;
    if (!current.empty())
        entries_.erase(IndexEntry { current, recno });
    if (!next.empty()) {
        IndexEntry entry { next, recno };
        // Series are mostly appended in key order: then the new entry goes last, without a search.
        if (entries_.empty() || *entries_.rbegin() < entry)
            entries_.emplace_hint(entries_.end(), std::move(entry));
        else
            entries_.insert(std::move(entry));
    }
    current = std::move(next);
}

void TableIndex::Clear()
{
    entries_.clear();
    keyOf_.clear();
}

void TableIndex::Rebuild(const std::string& records, int recordLength, std::uint32_t count)
{
    std::vector<IndexEntry> sorted;
    sorted.reserve(count);
    keyOf_.assign(static_cast<std::size_t>(count) + 1, std::string());
    for (std::uint32_t recno = 1; recno <= count; ++recno) {
        const char* record = records.data() + static_cast<std::size_t>(recno - 1) * recordLength;
        if (!Accepts(record))
            continue;
        keyOf_[recno] = key_.Evaluate(record);
        sorted.push_back(IndexEntry { keyOf_[recno], recno });
    }
    // Sorted input lets the set be built in linear time.
    std::sort(sorted.begin(), sorted.end());
    entries_ = std::set<IndexEntry>(
        std::make_move_iterator(sorted.begin()), std::make_move_iterator(sorted.end()));
}

bool TableIndex::Adopt(
    const CdxTag& stored, const std::string& records, int recordLength, std::uint32_t count)
{
    if (stored.keyLength != key_.length())
        return false;
    std::vector<std::string> keyOf(static_cast<std::size_t>(count) + 1);
    std::size_t expected = 0;
    for (std::uint32_t recno = 1; recno <= count; ++recno) {
        if (Accepts(records.data() + static_cast<std::size_t>(recno - 1) * recordLength))
            ++expected;
    }
    // Equal counts, together with the checks below that each entry names a different accepted row,
    // prove that no row is missing from the tag.
    if (stored.entries.size() != expected)
        return false;
    const bool numeric = key_.type() != KeyType::Character;
    for (const CdxEntry& e : stored.entries) {
        if (e.record == 0 || e.record > count || !keyOf[e.record].empty())
            return false;
        const char* record = records.data() + static_cast<std::size_t>(e.record - 1) * recordLength;
        if (!Accepts(record))
            return false;
        const std::string computed = key_.Evaluate(record);
        if (computed != e.key && !(numeric && SameNumericKey(e.key, computed)))
            return false;
        // The stored key is kept even when it differs slightly from the computed one, because
        // Update must later erase the entry by its exact bytes.
        keyOf[e.record] = e.key;
    }
    keyOf_ = std::move(keyOf);
    entries_.clear();
    for (const CdxEntry& e : stored.entries)
        entries_.emplace_hint(entries_.end(), IndexEntry { e.key, e.record });
    return true;
}

CdxTag TableIndex::ToCdx() const
{
    CdxTag tag;
    tag.name = def_.name;
    tag.keyExpression = def_.keyExpression;
    tag.forExpression = def_.forExpression;
    tag.descending = def_.descending;
    tag.keyLength = key_.length();
    tag.filler = key_.Filler();
    tag.entries.reserve(entries_.size());
    for (const IndexEntry& e : entries_)
        tag.entries.push_back(CdxEntry { e.key, e.record });
    return tag;
}

const std::string& TableIndex::KeyOf(std::uint32_t recno) const
{
    return recno < keyOf_.size() ? keyOf_[recno] : kNoKey;
}

} // namespace nimbel::store
