// Where a table lives, opening and closing it, its files and its layout.
#include "core/store/table.h"

#include "core/exceptions.h"
#include "core/store/database.h"
#include "core/store/table_files.h"
#include "core/store/table_replacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace nimbel::store {

// Loads a table's rows into one memory buffer, keeps that buffer and the file in step, and lets go
// of both at closing. Open fills the buffer, counts the deleted rows and loads the indexes before
// the state becomes Browse, so a failed opening leaves the table inactive. Close runs Flush, which
// writes held edits, then appended rows, then the index. Calls that need an open table check the
// state first and throw when it is closed.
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
    // Setting the same database again returns early, so the table is never attached to it twice in
    // a row; otherwise the old one is detached before the new one is attached.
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
    // With a data folder of "/data", "IMPORT.DBF" gives "/data/IMPORT.DBF"; an absolute name, or a
    // table without a folder, keeps its name as given.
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
        // Record numbers start at 1. RecordCount subtracts this total instead of scanning the rows
        // again.
        for (std::uint32_t r = 1; r <= dbf_.recordCount(); ++r)
            deletedCount_ += Deleted(r) ? 1 : 0;
        LoadIndexes();
    } catch (...) {
        dbf_.Close();
        records_.clear();
        indexes_.clear();
        throw;
    }
    // First refuses to move unless the state is Browse, so the state is set before it; with no
    // active tag and no scope it goes to the first visible row in record order.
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
    // A local object does the clearing in its destructor, so the file is closed and the state
    // reset even when Flush throws. It must be declared before that call.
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
    // Held edits are still written by the Flush below, since WriteHeldEdits looks at editedFirst_
    // and not at this flag.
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
    const QString stale = CompanionFile(path, QStringLiteral("cdx"));
    if (!stale.isEmpty())
        QFile::remove(stale); // an index left by an older table of that name would not match
    DbfFile::Create(path, fields, shownAs);
}

void Table::DeleteTable(const QString& path)
{
    // The companions go before the .DBF: if one cannot be deleted, the table file is still there
    // and the call can be repeated. A missing file is no error.
    for (const QString& ext :
        { QStringLiteral("cdx"), QStringLiteral("fpt"), QStringLiteral("dbt"), QStringLiteral("lfn") }) {
        const QString companion = CompanionFile(path, ext);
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
    // Turns the -1 of FieldNo into an exception, so callers can use the result as an index into
    // the field list without testing it.
    const int no = FieldNo(name);
    if (no < 0)
        Fail(QStringLiteral("unknown field %1")
                 .arg(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))));
    return no;
}

void Table::BeginBulkAppend(std::uint32_t expectedRows)
{
    RequireActive("append in bulk");
    // Reserves bytes, not rows: 1000 expected rows of 50 bytes make room for 50000 more. The
    // default of 0 asks for nothing extra.
    records_.reserve(records_.size() + static_cast<std::size_t>(expectedRows) * RecordLength());
}

void Table::EndBulkAppend()
{
    RequireActive("end a bulk append");
    dbf_.FlushAppends();
}

void Table::BeginBulkUpdate()
{
    RequireActive("update in bulk");
    holdEdits_ = true;
}

void Table::EndBulkUpdate()
{
    RequireActive("end a bulk update");
    // If this write throws, the hold stays on and the range is kept, so a later flush tries the
    // same rows again.
    WriteHeldEdits();
    holdEdits_ = false;
}

void Table::WriteHeldEdits()
{
    if (editedFirst_ == 0)
        return;
    // Writes one block from the first to the last edited row, with the unchanged rows between
    // them: edits to rows 3 and 7 write five rows starting at 3. This works because rows lie next
    // to each other in records_.
    dbf_.WriteRecords(editedFirst_, editedLast_ - editedFirst_ + 1, Row(editedFirst_));
    editedFirst_ = editedLast_ = 0;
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
