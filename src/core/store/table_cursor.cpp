// The cursor: record order or tag order, scopes and seeks.
#include "core/store/table.h"

#include "core/exceptions.h"
#include "core/store/cp1252.h"
#include "core/store/xbase_text.h"

#include <limits>

namespace nimbel::store {

// Moves the cursor through the rows that are not deleted, either by record number or along the
// sorted entries of the active tag. First, Last, Next and Prior ask NextVisible or StepTagged for
// a record number, where 0 means no row, and turn it into a position and the two edge flags. Seeks
// convert their argument to key bytes and share SeekKey. A scope needs an active tag and narrows
// both walks and seeks. Moves, seeks and scope changes are refused while a row is being edited.
std::uint32_t Table::RecordCount() const
{
    RequireActive("count its rows");
    return dbf_.recordCount() - deletedCount_;
}

std::uint32_t Table::NextVisible(std::uint32_t from, bool forward) const
{
    const std::uint32_t count = dbf_.recordCount();
    // The counter is unsigned, so a backward walk ends when it reaches 0, and a start of 0 or of
    // count + 1 finds nothing. Next and Prior can therefore pass the neighbouring number
    // unchecked.
    for (std::uint32_t r = from; r >= 1 && r <= count; forward ? ++r : --r) {
        if (!Deleted(r))
            return r;
    }
    return 0;
}

Table::Iter Table::RangeBegin() const
{
    const Entries& entries = ActiveTag()->entries();
    // Rows are numbered from 1, so record 0 places the bound ahead of every entry with the same
    // key. A low bound shorter than the keys sorts before the keys that begin with it, which
    // brings them in.
    return scope_ ? entries.lower_bound(IndexEntry { scope_->first, 0 }) : entries.begin();
}

Table::Iter Table::RangeEnd() const
{
    const TableIndex* tag = ActiveTag();
    if (!scope_)
        return tag->entries().end();
    std::string high = scope_->second;
    const auto length = static_cast<std::size_t>(tag->key().length());
    // Padding with the highest byte takes in each key that begins with the bound: for keys of 4
    // bytes, "AB" becomes "AB" and two 0xFF bytes, which sorts after "ABZZ". The highest record
    // number below then includes all rows that share the last key.
    if (high.size() < length)
        high.append(length - high.size(), '\xFF');
    return tag->entries().upper_bound(IndexEntry { high, std::numeric_limits<std::uint32_t>::max() });
}

// The current row's entry, or where it would stand when the row is not in the tag.
Table::Iter Table::Locate() const
{
    const TableIndex* tag = ActiveTag();
    const std::string& key = tag->KeyOf(recno_);
    // An empty key means that the tag has no entry for this row. Its key is then worked out from
    // the record itself, so that a walk can go on from the place where the row would stand.
    if (!key.empty())
        return tag->entries().find(IndexEntry { key, recno_ });
    return tag->entries().lower_bound(IndexEntry { tag->key().Evaluate(Row(recno_)), recno_ });
}

// Next row in tag order from the current one (or from the edge of the range), 0 when none.
// The scoped range [begin, end) is contiguous in the ascending set; a descending tag walks it
// from the top.
std::uint32_t Table::StepTagged(bool forward, bool fromEdge) const
{
    const TableIndex* tag = ActiveTag();
    const Entries& entries = tag->entries();
    const Iter begin = RangeBegin();
    const Iter end = RangeEnd();
    // Next on a descending tag and Prior on an ascending one both walk down the set; the other two
    // cases walk up.
    const bool up = forward != tag->def().descending;
    // Both tests check for the end of the set before reading an entry, since an end iterator must
    // not be dereferenced.
    const auto before = [&](Iter i) { return i != entries.end() && begin != entries.end() && *i < *begin; };
    const auto after = [&](Iter i) { return end != entries.end() && (i == entries.end() || !(*i < *end)); };

    Iter it = up ? begin : end;
    if (!fromEdge) {
        it = Locate();
        // Going up, the current row's own entry is skipped. If the row is not in the tag, the
        // iterator already stands on the following entry. Going down needs no such step, because
        // that loop decrements before it reads.
        if (up && it != entries.end() && it->record == recno_)
            ++it;
    }
    if (up) {
        // The current row may lie outside the scope. Below it, an upward walk enters at the first
        // entry of the range; above it, nothing is left to find.
        if (before(it))
            it = begin;
        if (after(it))
            return 0;
        for (; it != end; ++it) {
            if (!Deleted(it->record))
                return it->record;
        }
        return 0;
    }
    // The mirror case: from above the range, start at its end, so that the first decrement gives
    // the last entry in scope.
    if (after(it))
        it = end;
    if (it == begin || before(it))
        return 0;
    while (it != begin) {
        --it;
        if (!Deleted(it->record))
            return it->record;
    }
    return 0;
}

void Table::SetEof()
{
    recno_ = 0;
    eof_ = true;
    bof_ = false;
}

void Table::First()
{
    RequireBrowse("move");
    const std::uint32_t r = ActiveTag() ? StepTagged(true, true) : NextVisible(1, true);
    // MoveTo clears both flags, so they are set after it. On a table with rows Bof is true while
    // the cursor stands on the first one; with no visible row both flags are true and the record
    // number is 0.
    MoveTo(r);
    bof_ = true;
    eof_ = r == 0;
}

void Table::Last()
{
    RequireBrowse("move");
    const std::uint32_t r = ActiveTag() ? StepTagged(false, true) : NextVisible(dbf_.recordCount(), false);
    MoveTo(r);
    // Eof is true here even though the cursor stands on a valid row, so it does not by itself mean
    // that there is no current row.
    eof_ = true;
    bof_ = r == 0;
}

void Table::Next()
{
    RequireBrowse("move");
    if (recno_ == 0) {
        eof_ = true;
        return;
    }
    const std::uint32_t r = ActiveTag() ? StepTagged(true, false) : NextVisible(recno_ + 1, true);
    // Past the last row the record number is kept and just the flag changes, so the cursor still
    // stands on the row it was on.
    if (r == 0) {
        eof_ = true;
        bof_ = false;
    } else {
        MoveTo(r);
    }
}

void Table::Prior()
{
    RequireBrowse("move");
    if (recno_ == 0) {
        // With no current row, as after a failed seek, going back means going to the last row.
        // Last sets eof_ even when it finds one, hence the correction that follows.
        Last();
        eof_ = recno_ == 0;
        return;
    }
    const std::uint32_t r = ActiveTag() ? StepTagged(false, false) : NextVisible(recno_ - 1, false);
    if (r == 0) {
        bof_ = true;
        eof_ = false;
    } else {
        MoveTo(r);
    }
}

void Table::SetScope(const QString& low, const QString& high)
{
    RequireBrowse("set a scope");
    if (!ActiveTag())
        Fail(QStringLiteral("a scope needs an active tag"));
    scope_.emplace(ToCp1252(low), ToCp1252(high));
    First();
}

void Table::ClearScope()
{
    RequireBrowse("release a scope");
    scope_.reset();
    First();
}

bool Table::Seek(const QString& key, bool soft)
{
    RequireBrowse("seek");
    const TableIndex* tag = ActiveTag();
    if (!tag)
        Fail(QStringLiteral("a seek needs an active tag"));
    if (tag->key().type() != KeyType::Character)
        Fail(QStringLiteral("tag %1 has no character keys").arg(QString::fromStdString(tag->def().name)));
    std::string bytes = ToCp1252(key);
    const auto length = static_cast<std::size_t>(tag->key().length());
    if (bytes.size() > length) {
        // Longer than any key: an exact seek cannot match; a soft one lands after every key
        // equal to its first bytes, which all sort below it.
        if (!soft) {
            SetEof();
            return false;
        }
        const std::string prefix = bytes.substr(0, length);
        SeekKey(prefix, true);
        while (!eof_ && recno_ != 0 && tag->KeyOf(recno_) == prefix)
            Next();
        // If the last row itself has this prefix, Next leaves the cursor on it; SetEof drops that
        // position.
        if (eof_)
            SetEof();
        return false;
    }
    // Stored character keys are padded with blanks to full length and SeekKey compares whole keys,
    // so "AB" on a tag of 5 bytes must be sought as "AB" and three blanks.
    bytes.append(length - bytes.size(), ' ');
    return SeekKey(std::move(bytes), soft);
}

bool Table::Seek(double key, bool soft)
{
    RequireBrowse("seek");
    const TableIndex* tag = ActiveTag();
    if (!tag || tag->key().type() != KeyType::Numeric)
        Fail(QStringLiteral("a numeric seek needs an active tag with numeric keys"));
    return SeekKey(NumericKey(key), soft);
}

bool Table::Seek(const QDate& key, bool soft)
{
    RequireBrowse("seek");
    const TableIndex* tag = ActiveTag();
    if (!tag || tag->key().type() != KeyType::Date)
        Fail(QStringLiteral("a date seek needs an active tag with date keys"));
    // Date keys are numeric keys of the Julian day, 2451545 for 1 January 2000; an invalid date
    // seeks the key of 0.
    return SeekKey(NumericKey(key.isValid() ? static_cast<double>(key.toJulianDay()) : 0.0), soft);
}

// Exact: the first row in walk order with that key. Soft: otherwise the first row after it.
bool Table::SeekKey(std::string key, bool soft)
{
    const TableIndex* tag = ActiveTag();
    const Entries& entries = tag->entries();
    const bool descending = tag->def().descending;
    // Place the cursor just before where the key would stand in walk order, then step once.
    Iter it = descending ? entries.upper_bound(IndexEntry { key, std::numeric_limits<std::uint32_t>::max() })
                         : entries.lower_bound(IndexEntry { key, 0 });
    // With key A on row 1 and key C on rows 2 and 5, seeking C finds row 2 ascending and row 5
    // descending. Seeking B lands on row 2 ascending and row 1 descending. Deleted rows are passed
    // over.
    std::uint32_t found = 0;
    if (descending) {
        while (it != entries.begin()) {
            --it;
            if (!Deleted(it->record)) {
                found = it->record;
                break;
            }
        }
    } else {
        for (; it != entries.end(); ++it) {
            if (!Deleted(it->record)) {
                found = it->record;
                break;
            }
        }
    }
    if (found != 0 && scope_) {
        // Each bound is compared over its own length, so a high bound of "AB" admits "ABZ". A row
        // outside the scope counts as not found.
        const std::string& k = tag->KeyOf(found);
        const bool inScope = k.compare(0, scope_->first.size(), scope_->first) >= 0
            && k.compare(0, scope_->second.size(), scope_->second) <= 0;
        if (!inScope)
            found = 0;
    }
    // True is returned just for an exact match. A soft seek that lands on a later row returns
    // false too, so its caller must look at Eof to tell a landing from a miss.
    if (found != 0 && tag->KeyOf(found) == key) {
        MoveTo(found);
        return true;
    }
    if (soft && found != 0)
        MoveTo(found);
    else
        SetEof();
    return false;
}

} // namespace nimbel::store
