// A table rebuilt whole: its new rows are written to a file beside its own, which takes the old
// one's place in one rename once complete.
#include "core/store/table.h"
#include "core/system_error.h"

#include "core/exceptions.h"
#include "core/store/store_errors.h"
#include "core/store/table_files.h"
#include "core/store/table_replacement.h"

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
        throw EDatabaseError(
            QStringLiteral("Table %1: cannot rename %2 to it (%3)").arg(to, from, SystemErrorText(errno)));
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
                                 .arg(folder, SystemErrorText(cause)));
}

TableInUse InUseForRebuild(const QString& shown, const QString& path)
{
    return TableInUse(
        QStringLiteral("Table %1: cannot rebuild the table: it is in use elsewhere").arg(shown), path);
}

} // namespace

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
        throw InUseForRebuild(displayName(), filePath());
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
        throw InUseForRebuild(displayName(), filePath());
}

void Table::CommitReplace()
{
    RequireBrowse("finish rebuilding it");
    if (!replacement_)
        Fail(QStringLiteral("the table is not being rebuilt"));
    const QString target = replacement_->previous.path();
    const QString built = dbf_.path();
    WriteHeldEdits();
    if (!indexes_.empty())
        WriteIndexFile(); // beside the new table, after its last rows
    if (syncedOnRebuild_)
        dbf_.Sync();
    // The index goes first: a crash between the two renames leaves an index that does not
    // match the rows beside it, which is rebuilt from them when the table next opens.
    const QString newIndex = CompanionFile(built, QStringLiteral("cdx"));
    const QString oldIndex = CompanionFile(target, QStringLiteral("cdx"));
    if (!newIndex.isEmpty())
        RenameOver(newIndex, oldIndex.isEmpty() ? NewIndexPath(target) : oldIndex);
    else if (!oldIndex.isEmpty() && !QFile::remove(oldIndex))
        Fail(QStringLiteral("cannot delete the index file %1").arg(oldIndex));
    RenameOver(built, target);
    dbf_.Renamed(target);
    const std::unique_ptr<Replacement> done = std::move(replacement_);
    try {
        done->previous.Close(); // a file no folder names any more
    } catch (...) {
    }
    if (!exclusive_)
        dbf_.Relock(false);
    if (syncedOnRebuild_)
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

} // namespace nimbel::store
