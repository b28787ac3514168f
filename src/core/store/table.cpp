#include "core/store/table.h"

#include "core/exceptions.h"
#include "core/store/database.h"
#include "core/store/store_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace nimbel::store {

namespace {

// The file beside `path` with the same base name and extension `ext`, whatever the case of the
// extension; an empty string when there is none.
QString Companion(const QString& path, const QString& ext)
{
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    const QString base = info.completeBaseName();
    const QStringList names = dir.entryList({ base + QLatin1Char('.') + ext },
        QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        if (QFileInfo(name).completeBaseName() == base)
            return dir.filePath(name);
    }
    return {};
}

// The file a table rebuilt whole is written to before it takes the table's place: beside it, so
// that a rename within one folder puts it there at once.
QString ReplacementPath(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    return info.absoluteDir().filePath(info.completeBaseName() + QLatin1Char('~')
        + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
}

// Renames `from` over `to` in one step, whatever was at `to`.
void RenameOver(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw EDatabaseError(QStringLiteral("Table %1: cannot rename %2 to it (%3)")
                                 .arg(to, from, QString::fromLocal8Bit(std::strerror(errno))));
}

// Puts the folder's entries (a rename) on the disk.
void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // a folder that cannot be opened for this cannot be synced either: the rename stands
    const int result = ::fsync(fd);
    const int cause = errno;
    ::close(fd);
    if (result != 0 && cause != EINVAL)
        throw EDatabaseError(QStringLiteral("Folder %1: cannot write its entries to the disk (%2)")
                                 .arg(folder, QString::fromLocal8Bit(std::strerror(cause))));
}

} // namespace

// What a table being rebuilt keeps of its own file: the file, still open and locked, with its
// rows and tags, given back when the rebuild is abandoned.
struct Table::Replacement {
    DbfFile previous;
    std::string records;
    std::uint32_t deletedCount = 0;
    std::vector<std::unique_ptr<TableIndex>> indexes;
    bool borrowedLock = false;
};

Table::Table(Database* database, const QString& tableName)
    : tableName_(tableName)
{
    setDatabase(database);
}

Table::~Table()
{
    try {
        Close();
    } catch (...) {
        // An index that cannot be written now is rebuilt from the rows at the next opening.
    }
    setDatabase(nullptr);
}

void Table::setDatabase(Database* database)
{
    if (database_ == database)
        return;
    if (database_)
        database_->Detach(this);
    database_ = database;
    if (database_)
        database_->Attach(this);
}

void Table::setTableName(const QString& name)
{
    if (active())
        Fail(QStringLiteral("cannot rename an open table"));
    tableName_ = name;
}

QString Table::filePath() const
{
    if (QFileInfo(tableName_).isAbsolute() || !database_ || database_->dataPath().isEmpty())
        return tableName_;
    return QDir(database_->dataPath()).filePath(tableName_);
}

void Table::setExclusive(bool exclusive)
{
    if (active() && exclusive != exclusive_)
        Fail(QStringLiteral("close the table before changing how it is shared"));
    exclusive_ = exclusive;
}

void Table::Open()
{
    if (active())
        return;
    if (tableName_.isEmpty())
        throw EDatabaseError(QStringLiteral("Table: no file name given"));
    dbf_.Open(filePath(), exclusive_);
    try {
        dbf_.ReadAll(records_);
        deletedCount_ = 0;
        for (std::uint32_t r = 1; r <= dbf_.recordCount(); ++r)
            deletedCount_ += Deleted(r) ? 1 : 0;
        LoadIndexes();
    } catch (...) {
        dbf_.Close();
        records_.clear();
        indexes_.clear();
        throw;
    }
    state_ = TableState::Browse;
    activeTag_ = -1;
    scope_.reset();
    First();
}

void Table::Close()
{
    if (!active())
        return;
    if (state_ != TableState::Browse)
        Cancel();
    AbandonReplace();
    struct Reset {
        Table* t;
        ~Reset()
        {
            t->dbf_.Close();
            t->records_.clear();
            t->records_.shrink_to_fit();
            t->indexes_.clear();
            t->activeTag_ = -1;
            t->scope_.reset();
            t->state_ = TableState::Inactive;
            t->recno_ = 0;
            t->eof_ = t->bof_ = true;
        }
    } reset { this };
    holdEdits_ = false;
    Flush();
}

void Table::Flush()
{
    RequireActive("flush");
    WriteHeldEdits();
    dbf_.FlushAppends();
    if (indexDirty_)
        WriteIndexFile();
}

void Table::CreateTable(const QString& path, const FieldList& fields, const QString& shownAs)
{
    const QString stale = Companion(path, QStringLiteral("cdx"));
    if (!stale.isEmpty())
        QFile::remove(stale); // an index left by an older table of that name would not match
    DbfFile::Create(path, fields, shownAs);
}

void Table::DeleteTable(const QString& path)
{
    for (const QString& ext :
        { QStringLiteral("cdx"), QStringLiteral("fpt"), QStringLiteral("dbt"), QStringLiteral("lfn") }) {
        const QString companion = Companion(path, ext);
        if (!companion.isEmpty() && !QFile::remove(companion))
            throw EDatabaseError(QStringLiteral("Table %1: cannot delete %2").arg(path, companion));
    }
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw EDatabaseError(QStringLiteral("Table %1: cannot delete the file").arg(path));
}

const FieldList& Table::fields() const
{
    RequireActive("read its layout");
    return dbf_.fields();
}

int Table::FieldNo(std::string_view name) const
{
    return FindField(fields(), name);
}

int Table::CheckedFieldNo(std::string_view name) const
{
    const int no = FieldNo(name);
    if (no < 0)
        Fail(QStringLiteral("unknown field %1")
                 .arg(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))));
    return no;
}

// ----- index file

QString Table::IndexFilePath() const
{
    const QString table = dbf_.isOpen() ? dbf_.path() : filePath();
    const QString existing = Companion(table, QStringLiteral("cdx"));
    if (!existing.isEmpty())
        return existing;
    const QFileInfo info(table);
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".CDX"));
}

void Table::LoadIndexes()
{
    indexes_.clear();
    indexDirty_ = false;
    const QString cdx = Companion(filePath(), QStringLiteral("cdx"));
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
        stored = ReadCdx(cdxPath, [&layout](const std::string& expression) {
            return KeyExpression::Parse(expression, layout).Filler();
        });
    } catch (const EDatabaseError&) {
        return false;
    }
    for (CdxTag& tag : stored) {
        auto index = std::make_unique<TableIndex>(
            TagDef { tag.name, tag.keyExpression, tag.forExpression, tag.descending }, layout);
        if (!index->Adopt(tag, records_, dbf_.recordLength(), dbf_.recordCount())) {
            index->Rebuild(records_, dbf_.recordLength(), dbf_.recordCount());
            indexDirty_ = true;
            ReportIndexRepair(IndexRepairCause::TagMismatch, QString::fromStdString(tag.name));
        }
        indexes_.push_back(std::move(index));
    }
    if (indexDirty_)
        WriteIndexFile();
    return true;
}

void Table::ReportIndexRepair(IndexRepairCause cause, const QString& detail) const
{
    if (database_)
        database_->ReportIndexRepair({ filePath(), cause, detail });
}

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

void Table::BeginBulkAppend(std::uint32_t expectedRows)
{
    RequireActive("append in bulk");
    records_.reserve(records_.size() + static_cast<std::size_t>(expectedRows) * RecordLength());
    dbf_.HoldAppends(&records_);
}

void Table::EndBulkAppend()
{
    RequireActive("end a bulk append");
    if (!replacement_) // a table being rebuilt holds every row until it takes its place
        dbf_.HoldAppends(nullptr);
}

void Table::BeginReplace()
{
    RequireBrowse("rebuild it");
    if (replacement_)
        Fail(QStringLiteral("the table is already being rebuilt"));
    Flush();
    auto r = std::make_unique<Replacement>();
    r->borrowedLock = !exclusive_;
    if (r->borrowedLock && !dbf_.Relock(true)) {
        dbf_.Relock(false);
        throw TableInUse(
            QStringLiteral("Table %1: cannot rebuild the table: it is in use elsewhere").arg(displayName()),
            filePath());
    }
    const QString newPath = ReplacementPath(dbf_.path());
    try {
        DeleteTable(newPath); // left by a rebuild that was cut short
        DbfFile::Create(newPath, dbf_.fields());
        r->previous.Open(newPath, true);
    } catch (...) {
        if (r->borrowedLock)
            dbf_.Relock(false);
        r->previous.Close();
        try {
            DeleteTable(newPath);
        } catch (...) {
        }
        throw;
    }
    dbf_.Swap(r->previous);
    records_.swap(r->records);
    std::swap(deletedCount_, r->deletedCount);
    indexes_.swap(r->indexes);
    for (const auto& index : r->indexes)
        indexes_.push_back(std::make_unique<TableIndex>(index->def(), dbf_.fields()));
    indexDirty_ = !indexes_.empty();
    editedFirst_ = editedLast_ = 0;
    dbf_.HoldAppends(&records_);
    replacement_ = std::move(r);
    scope_.reset();
    First();
}

void Table::RequireReplaceable()
{
    RequireBrowse("rebuild it");
    if (exclusive_)
        return;
    const bool free = dbf_.Relock(true);
    dbf_.Relock(false);
    if (!free)
        throw TableInUse(
            QStringLiteral("Table %1: cannot rebuild the table: it is in use elsewhere").arg(displayName()),
            filePath());
}

void Table::CommitReplace()
{
    RequireBrowse("finish rebuilding it");
    if (!replacement_)
        Fail(QStringLiteral("the table is not being rebuilt"));
    const QString target = replacement_->previous.path();
    const QString built = dbf_.path();
    WriteHeldEdits();
    dbf_.HoldAppends(nullptr);
    if (!indexes_.empty())
        WriteIndexFile(); // beside the new table, on the disk when written
    dbf_.Sync();
    // The index goes first: a crash between the two renames leaves an index that does not
    // match the rows beside it, which is rebuilt from them when the table next opens.
    const QString newIndex = Companion(built, QStringLiteral("cdx"));
    const QString oldIndex = Companion(target, QStringLiteral("cdx"));
    if (!newIndex.isEmpty()) {
        const QFileInfo info(target);
        RenameOver(newIndex,
            oldIndex.isEmpty() ? info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".CDX"))
                               : oldIndex);
    } else if (!oldIndex.isEmpty() && !QFile::remove(oldIndex)) {
        Fail(QStringLiteral("cannot delete the index file %1").arg(oldIndex));
    }
    RenameOver(built, target);
    dbf_.Renamed(target);
    const std::unique_ptr<Replacement> done = std::move(replacement_);
    try {
        done->previous.Close(); // a file no folder names any more
    } catch (...) {
    }
    if (!exclusive_)
        dbf_.Relock(false);
    SyncFolder(QFileInfo(target).absolutePath());
}

void Table::AbandonReplace() noexcept
{
    if (!replacement_)
        return;
    const std::unique_ptr<Replacement> r = std::move(replacement_);
    state_ = TableState::Browse;
    buffer_.clear();
    editedFirst_ = editedLast_ = 0;
    dbf_.DropHeldAppends();
    const QString built = dbf_.path();
    dbf_.Swap(r->previous);
    try {
        r->previous.Close();
        DeleteTable(built);
    } catch (...) {
        // Left beside the table; the next rebuild writes over it.
    }
    records_.swap(r->records);
    deletedCount_ = r->deletedCount;
    indexes_ = std::move(r->indexes);
    // The rename of the index may have been done when the table's own rename failed.
    indexDirty_ = !indexes_.empty();
    if (r->borrowedLock)
        dbf_.Relock(false);
    scope_.reset();
    First();
}

void Table::BeginBulkUpdate()
{
    RequireActive("update in bulk");
    holdEdits_ = true;
}

void Table::EndBulkUpdate()
{
    RequireActive("end a bulk update");
    WriteHeldEdits();
    holdEdits_ = false;
}

void Table::WriteHeldEdits()
{
    if (editedFirst_ == 0)
        return;
    dbf_.WriteRecords(editedFirst_, editedLast_ - editedFirst_ + 1, Row(editedFirst_));
    editedFirst_ = editedLast_ = 0;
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
    dbf_.SetStructuralIndex(!tags.empty());
    indexDirty_ = false;
}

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
    if (tagName.empty() || tagName.size() > 10)
        Fail(QStringLiteral("invalid tag name \"%1\"").arg(name));
    auto index = std::make_unique<TableIndex>(
        TagDef { tagName, keyExpression.toStdString(), forExpression.toStdString(), descending },
        dbf_.fields());
    index->Rebuild(records_, dbf_.recordLength(), dbf_.recordCount());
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
    if (keep != 0 && !Deleted(keep))
        MoveTo(keep);
    else
        First();
}

QString Table::indexOrder() const
{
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

const TableIndex* Table::Tag(const QString& name) const
{
    const std::string wanted = name.trimmed().toUpper().toStdString();
    for (const auto& index : indexes_) {
        if (index->def().name == wanted)
            return index.get();
    }
    return nullptr;
}

void Table::RequireActive(const char* action) const
{
    if (!active())
        throw EDatabaseError(QStringLiteral("Table %1: cannot %2, the table is closed")
                                 .arg(displayName(), QLatin1String(action)));
}

void Table::RequireBrowse(const char* action) const
{
    RequireActive(action);
    if (state_ != TableState::Browse)
        Fail(QStringLiteral("cannot %1 while a row is being edited").arg(QLatin1String(action)));
}

QString Table::displayName() const
{
    return displayName_.isEmpty() ? filePath() : displayName_;
}

void Table::Fail(const QString& cause) const
{
    throw EDatabaseError(QStringLiteral("Table %1: %2").arg(displayName(), cause));
}

} // namespace nimbel::store
