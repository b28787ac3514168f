#include "cli/kept_tables.h"

#include "core/app/install_paths.h"
#include "core/app/replacing_file.h"
#include "core/app/stale_files.h"
#include "core/exceptions.h"
#include "core/progress.h"
#include "core/store/table.h"
#include "core/tables/calc_page_tables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace nimbel::cli {

namespace {

QString SystemError(int cause)
{
    return QString::fromLocal8Bit(std::strerror(cause));
}

[[noreturn]] void Refuse(const QString& table, const QString& folder, int cause, Language langue)
{
    throw EInOutError((langue == Language::English
            ? QStringLiteral("%1 could not be kept in %2 (%3): the folder keeps the "
                             "tables it held before")
            : QStringLiteral("%1 n'a pas pu être conservée dans %2 (%3) : le dossier "
                             "garde les tables qu'il avait avant"))
                          .arg(table, QDir::toNativeSeparators(folder), SystemError(cause)));
}

// Copies `from` to `to` (a new file) and puts it on the disk; the system's error number, or 0.
int CopyFile(const QString& from, const QString& to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int cause = errno;
        ::close(in);
        return cause;
    }
    int cause = 0;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            cause = n < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < n && cause == 0;) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (w > 0)
                done += w;
            else if (w == 0 || errno != EINTR)
                cause = w == 0 ? ENOSPC : errno;
        }
        if (cause != 0)
            break;
    }
    if (cause == 0 && ::fsync(out) != 0)
        cause = errno;
    if (::close(out) != 0 && cause == 0)
        cause = errno;
    ::close(in);
    return cause;
}

// A folder of ours beside `target` for the set being copied, and what a killed copy left there.
class Staging {
public:
    explicit Staging(const QString& target)
    {
        const QFileInfo info(target);
        const QDir parent = info.absoluteDir();
        const QString prefix = app::ReplacingFilePrefix();
        for (const QString& name : parent.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            const qint64 owner = app::TemporaryFileOwner(name);
            if (name.startsWith(prefix) && owner >= 0 && app::IsStale(parent.filePath(name), owner))
                QDir(parent.filePath(name)).removeRecursively();
        }
        for (int n = 0; path_.isEmpty(); ++n) {
            const QString candidate = parent.filePath(QStringLiteral("%1%2-%3~%4")
                                                          .arg(prefix)
                                                          .arg(QCoreApplication::applicationPid())
                                                          .arg(n)
                                                          .arg(info.fileName()));
            if (QFileInfo::exists(candidate))
                continue;
            if (::mkdir(QFile::encodeName(candidate).constData(), 0755) != 0)
                cause_ = errno;
            path_ = candidate;
        }
    }
    ~Staging()
    {
        if (!path_.isEmpty())
            QDir(path_).removeRecursively();
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    const QString& path() const { return path_; }
    int cause() const { return cause_; } // why it could not be made, or 0
    void Moved() { path_.clear(); }

private:
    QString path_;
    int cause_ = 0;
};

void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void CopyTables(std::initializer_list<std::pair<store::Table*, const char*>> kept, const QString& folder,
    Language langue, Progress& progress)
{
    const QString target = QDir(folder).absolutePath();
    const QString first = kept.size() > 0 ? QLatin1String(kept.begin()->second) : QString();
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        Refuse(first, target, EACCES, langue);
    Staging staging(target);
    if (staging.cause() != 0)
        Refuse(first, target, staging.cause(), langue);

    // The whole set beside the folder first: what fails here leaves the folder untouched.
    QStringList files;
    progress.SetRange(0, static_cast<int>(kept.size()));
    int copied = 0;
    for (const auto& [table, name] : kept) {
        table->Flush();
        const QFileInfo dbf(table->filePath());
        const QString cdx
            = app::FindFileNoCase(dbf.absolutePath(), dbf.completeBaseName() + QStringLiteral(".cdx"));
        for (const auto& [from, extension] : { std::pair { dbf.absoluteFilePath(), QStringLiteral(".DBF") },
                 std::pair { cdx, QStringLiteral(".CDX") } }) {
            if (from.isEmpty())
                continue;
            const QString file = QLatin1String(name) + extension;
            if (const int cause = CopyFile(from, staging.path() + QLatin1Char('/') + file); cause != 0)
                Refuse(QLatin1String(name), target, cause, langue);
            files << file;
        }
        progress.SetPosition(++copied);
    }
    SyncFolder(staging.path());

    // A new folder takes the set in one rename; an existing one (which may hold other files of the
    // user's) takes it file by file, each rename whole.
    if (!QFileInfo::exists(target)) {
        if (std::rename(QFile::encodeName(staging.path()).constData(), QFile::encodeName(target).constData())
            != 0)
            Refuse(first, target, errno, langue);
        staging.Moved();
    } else {
        for (const QString& file : files) {
            const QString to = target + QLatin1Char('/') + file;
            if (std::rename(QFile::encodeName(staging.path() + QLatin1Char('/') + file).constData(),
                    QFile::encodeName(to).constData())
                != 0)
                Refuse(QFileInfo(file).completeBaseName(), target, errno, langue);
        }
        // An index of an earlier copy that the new table does not have would not match it.
        for (const auto& [table, name] : kept) {
            const QString cdx = QLatin1String(name) + QStringLiteral(".CDX");
            if (!files.contains(cdx))
                QFile::remove(target + QLatin1Char('/') + cdx);
        }
    }
    SyncFolder(target);
}

void KeepTables(tables::CalcPageTables& tables, const QString& folder, Language langue, Progress& progress)
{
    CopyTables({ { &tables.Tbl_MesJour, "MESJOUR" }, { &tables.Tbl_Resultat, "RESULTAT" },
                   { &tables.Tbl_Resultatb, "RESULTATB" }, { &tables.Tbl_EvInf, "EVINF" } },
        folder, langue, progress);
}

} // namespace nimbel::cli
