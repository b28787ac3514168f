#include "core/app/stale_files.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace nimbel::app {

bool ProcessRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool IsStale(const QString& file, qint64 pid)
{
    const QFileInfo info(file);
    return !ProcessRuns(pid) || info.lastModified().secsTo(QDateTime::currentDateTime()) > 24 * 3600;
}

qint64 TemporaryFileOwner(const QString& fileName)
{
    // nim-<pid>-XXXXXX[~].tmp|.CDX|.LFN|... (page tables, pictures, their index and rebuilds),
    // .nimbel-<pid>-<n>~<name> (a file written beside its target, a results workbook being written),
    // <name>.CDX.~<pid> (an index being written).
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("^nim-(\\d+)-[A-Za-z0-9]{6}")),
        QRegularExpression(QStringLiteral("^\\.nimbel-(\\d+)-[A-Za-z0-9]+~")),
        QRegularExpression(QStringLiteral("\\.CDX\\.~(\\d+)$"), QRegularExpression::CaseInsensitiveOption),
    };
    for (const QRegularExpression& pattern : patterns) {
        const QRegularExpressionMatch match = pattern.match(fileName);
        if (match.hasMatch())
            return match.captured(1).toLongLong();
    }
    return -1;
}

int RemoveStaleTemporaryFiles(const QString& folder)
{
    const QDir dir(folder);
    int removed = 0;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const qint64 pid = TemporaryFileOwner(info.fileName());
        if (pid < 0 || pid == ::getpid() || info.isSymLink())
            continue;
        // Another user's files in a shared temporary folder are theirs to clean.
        struct stat st { };
        if (::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) != 0
            || st.st_uid != ::getuid())
            continue;
        if (IsStale(info.absoluteFilePath(), pid) && QFile::remove(info.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

} // namespace nimbel::app
