#include "core/app/temp_file_name.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace nimbel::app {

QString MakeTempFileName()
{
    // Qt answers an empty path for a temporary folder that does not exist: never fall back to
    // the root or the current folder.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    // The process number in the name tells the start-up clean-up whose file it is (stale_files.h).
    QTemporaryFile file(
        folder + QStringLiteral("/nim-%1-XXXXXX.tmp").arg(QCoreApplication::applicationPid()));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    const QString name = file.fileName();
    file.close();
    if (!QFile::remove(name))
        return QString();
    return name;
}

QString TempFolderShown()
{
    const QString folder = QDir::tempPath();
    if (!folder.isEmpty())
        return folder;
    for (const char* variable : { "TMPDIR", "TEMP", "TMP" }) {
        const QString named = qEnvironmentVariable(variable);
        if (!named.isEmpty())
            return named;
    }
    return QString();
}

} // namespace nimbel::app
