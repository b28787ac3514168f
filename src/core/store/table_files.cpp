/*
 * Finds or names files sharing a table's folder and base name, looking in the folder itself so
 * that the actual spelling is returned.
 */
#include "core/store/table_files.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace nimbel::store {

QString CompanionFile(const QString& path, const QString& ext)
{
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    const QString base = info.completeBaseName();
    const QStringList names = dir.entryList({ base + QLatin1Char('.') + ext },
        QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        // The listing ignores case throughout, so DATA.CDX turns up for Data.dbf too and is passed
        // over here.
        if (QFileInfo(name).completeBaseName() == base)
            return dir.filePath(name);
    }
    return {};
}

QString NewIndexPath(const QString& path)
{
    const QFileInfo info(path);
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".CDX"));
}

} // namespace nimbel::store
