// The table's tags: kept in step with its rows in memory, read from and written to its .CDX.
#include "core/store/table.h"

#include "core/exceptions.h"
#include "core/store/database.h"
#include "core/store/table_files.h"

#include <QDir>
#include <QFileInfo>

namespace nimbel::store {

// While a rebuild is under way the open file is the replacement, so its index is named beside it
// and not beside the old table.
QString Table::IndexFilePath() const
{
    const QString table = dbf_.isOpen() ? dbf_.path() : filePath();
    const QString existing = CompanionFile(table, QStringLiteral("cdx"));
    if (!existing.isEmpty())
        return existing;
    const QFileInfo info(table);
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".CDX"));
}

// Tries the index file first, then the known tags, and fails if the table had an index but neither
// source can supply it. A table with no index file, no known tags and no index mark opens without
// tags.
void Table::LoadIndexes()
{
    indexes_.clear();
    indexDirty_ = false;
    const QString cdx = CompanionFile(filePath(), QStringLiteral("cdx"));
    if (!cdx.isEmpty() && ReadIndexFile(cdx))
        return;
    if (!knownTags_.empty()) {
        // A table made without its index, then opened with its tags, gets them here as planned;
        // a table marked as indexed has lost its index.
        if (!cdx.isEmpty())
            ReportIndexRepair(IndexRepairCause::Unreadable, QFileInfo(cdx).fileName());
        else if (dbf_.hasStructuralIndex())
            ReportIndexRepair(IndexRepairCause::Missing, QString());
        RebuildIndexes(knownTags_);
        return;
    }
    if (!cdx.isEmpty())
        Fail(QStringLiteral("the index file %1 is damaged and the table's tags are not known").arg(cdx));
    if (dbf_.hasStructuralIndex())
        Fail(QStringLiteral("the index file is missing and the table's tags are not known"));
}

// Reads the tags of the index file; false when the file cannot be read. A tag whose entries do
// not match the rows is rebuilt from them.
bool Table::ReadIndexFile(const QString& cdxPath)
{
    std::vector<CdxTag> stored;
    const FieldList& layout = dbf_.fields();
    try {
        // The filler of a key depends on its expression and the field types, so the reader asks
        // for it tag by tag. An EDatabaseError raised on the way makes the whole file count as
        // unreadable.
        stored = ReadCdx(cdxPath, [&layout](const std::string& expression) {
            return KeyExpression::Parse(expression, layout).Filler();
        });
    } catch (const EDatabaseError&) {
        return false;
    }
    for (CdxTag& tag : stored) {
        auto index = std::make_unique<TableIndex>(
            TagDef { tag.name, tag.keyExpression, tag.forExpression, tag.descending }, layout);
        // Only the tag that disagrees with the rows is rebuilt; the others keep their stored
        // entries.
        if (!index->Adopt(tag, records_, dbf_.recordLength(), dbf_.recordCount())) {
            index->Rebuild(records_, dbf_.recordLength(), dbf_.recordCount());
            indexDirty_ = true;
            ReportIndexRepair(IndexRepairCause::TagMismatch, QString::fromStdString(tag.name));
        }
        indexes_.push_back(std::move(index));
    }
    // Waits until all tags are loaded, since WriteIndexFile writes what indexes_ holds and an
    // earlier call would drop the tags still to come.
    if (indexDirty_)
        WriteIndexFile();
    return true;
}

void Table::ReportIndexRepair(IndexRepairCause cause, const QString& detail) const
{
    // A table without a database has nobody to tell; the repair itself does not depend on the
    // report.
    if (database_)
        database_->ReportIndexRepair({ filePath(), cause, detail });
}

// Replaces all tags with ones computed from the rows in memory and writes them out at once.
// records_ must therefore be loaded before the call.
void Table::RebuildIndexes(const std::vector<TagDef>& tags)
{
    indexes_.clear();
    for (const TagDef& def : tags) {
        auto index = std::make_unique<TableIndex>(def, dbf_.fields());
        index->Rebuild(records_, dbf_.recordLength(), dbf_.recordCount());
        indexes_.push_back(std::move(index));
    }
    WriteIndexFile();
}

void Table::WriteIndexFile()
{
    dbf_.FlushAppends(); // the index never names rows the file does not hold
    std::vector<CdxTag> tags;
    tags.reserve(indexes_.size());
    for (const auto& index : indexes_)
        tags.push_back(index->ToCdx());
    try {
        WriteCdx(IndexFilePath(), tags);
    } catch (const EDatabaseError& e) {
        // Named as the program knows the table ("MESJOUR"), not by a temporary file.
        Fail(QStringLiteral("cannot write its index file (%1)").arg(e.message()));
    }
    // The mark in the table follows whether there are tags; LoadIndexes relies on it to tell a
    // lost index from one that never was. indexDirty_ is cleared last, so a failed write leaves it
    // set.
    dbf_.SetStructuralIndex(!tags.empty());
    indexDirty_ = false;
}

// Touches memory only and marks the index file as behind. Row(recno) must already hold the new
// bytes, as the keys are computed from them.
void Table::UpdateIndexes(std::uint32_t recno)
{
    for (const auto& index : indexes_)
        index->Update(recno, Row(recno));
    if (!indexes_.empty())
        indexDirty_ = true;
}

void Table::IndexTag(
    const QString& name, const QString& keyExpression, const QString& forExpression, bool descending)
{
    RequireBrowse("add a tag");
    const std::string tagName = name.trimmed().toUpper().toStdString();
    // The limit applies after trimming and upper-casing, the form in which names are stored and
    // looked up.
    if (tagName.empty() || tagName.size() > 10)
        Fail(QStringLiteral("invalid tag name \"%1\"").arg(name));
    // Parsed and built before indexes_ is touched, so a bad expression leaves the existing tags as
    // they were.
    auto index = std::make_unique<TableIndex>(
        TagDef { tagName, keyExpression.toStdString(), forExpression.toStdString(), descending },
        dbf_.fields());
    index->Rebuild(records_, dbf_.recordLength(), dbf_.recordCount());
    // A tag of the same name is replaced in its own slot, which keeps the positions of the others;
    // a new name goes to the end. With tags A and B, indexing A again reuses slot 0, and C gets
    // slot 2.
    std::size_t slot = 0;
    while (slot < indexes_.size() && indexes_[slot]->def().name != tagName)
        ++slot;
    if (slot == indexes_.size())
        indexes_.push_back(std::move(index));
    else
        indexes_[slot] = std::move(index);
    WriteIndexFile();
    activeTag_ = static_cast<int>(slot);
    scope_.reset();
    First();
}

// An empty name selects record order. An unknown name fails before activeTag_ or the scope
// changes.
void Table::setIndexOrder(const QString& tagName)
{
    RequireBrowse("change its order");
    const std::uint32_t keep = recno_;
    if (tagName.isEmpty()) {
        activeTag_ = -1;
    } else {
        const std::string wanted = tagName.trimmed().toUpper().toStdString();
        int found = -1;
        for (std::size_t i = 0; i < indexes_.size(); ++i) {
            if (indexes_[i]->def().name == wanted)
                found = static_cast<int>(i);
        }
        if (found < 0)
            Fail(QStringLiteral("unknown tag %1").arg(tagName));
        activeTag_ = found;
    }
    scope_.reset();
    // The current row is kept across the change of order, unless there was none or it is marked
    // deleted; then the table goes to the first row.
    if (keep != 0 && !Deleted(keep))
        MoveTo(keep);
    else
        First();
}

QString Table::indexOrder() const
{
    // Empty for record order, which setIndexOrder accepts back; TableOrder depends on this to save
    // and restore an order.
    return activeTag_ < 0
        ? QString()
        : QString::fromStdString(indexes_[static_cast<std::size_t>(activeTag_)]->def().name);
}

QStringList Table::TagNames() const
{
    QStringList names;
    for (const auto& index : indexes_)
        names << QString::fromStdString(index->def().name);
    return names;
}

// Gives nullptr for an unknown name, where setIndexOrder fails. The table owns the result, which
// is gone once the tag is replaced or the tags are loaded again.
const TableIndex* Table::Tag(const QString& name) const
{
    const std::string wanted = name.trimmed().toUpper().toStdString();
    for (const auto& index : indexes_) {
        if (index->def().name == wanted)
            return index.get();
    }
    return nullptr;
}

} // namespace nimbel::store
