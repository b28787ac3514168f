#include "core/store/table.h"

#include "core/exceptions.h"
#include "core/store/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

} // namespace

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

void Table::CreateTable(const QString& path, const FieldList& fields)
{
    const QString stale = Companion(path, QStringLiteral("cdx"));
    if (!stale.isEmpty())
        QFile::remove(stale); // an index left by an older table of that name would not match
    DbfFile::Create(path, fields);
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
    const QString existing = Companion(filePath(), QStringLiteral("cdx"));
    if (!existing.isEmpty())
        return existing;
    const QFileInfo info(filePath());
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
        }
        indexes_.push_back(std::move(index));
    }
    if (indexDirty_)
        WriteIndexFile();
    return true;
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
    dbf_.HoldAppends(nullptr);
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
    WriteCdx(IndexFilePath(), tags);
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
                                 .arg(filePath(), QLatin1String(action)));
}

void Table::RequireBrowse(const char* action) const
{
    RequireActive(action);
    if (state_ != TableState::Browse)
        Fail(QStringLiteral("cannot %1 while a row is being edited").arg(QLatin1String(action)));
}

void Table::Fail(const QString& cause) const
{
    throw EDatabaseError(QStringLiteral("Table %1: %2").arg(filePath(), cause));
}

} // namespace nimbel::store
