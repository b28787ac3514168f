#include "core/app/destinations.h"

#include <QDir>
#include <QFileInfo>

namespace nimbel::app {

namespace {

QString Bi(Language langue, const char* english, const char* french)
{
    return QString::fromUtf8(langue == Language::English ? english : french);
}

// The folder as the system resolves it, links followed, or its absolute path when it does not exist.
QString Resolved(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir(folder).absolutePath() : canonical;
}

bool IsDataFolderFile(const QFileInfo& target, const QString& dataFolder)
{
    if (dataFolder.isEmpty() || Resolved(target.absolutePath()) != Resolved(dataFolder))
        return false;
    const QString suffix = target.suffix().toLower();
    const QString name = target.fileName().toUpper();
    return suffix == QLatin1String("dbf") || suffix == QLatin1String("cdx")
        || name == QLatin1String("STUDY.JSON") || name == QLatin1String("IMPORT.ORIGIN");
}

} // namespace

QString FileDestinationProblem(const QString& path, const QString& dataFolder, Language langue)
{
    if (path.trimmed().isEmpty())
        return Bi(langue, "No file is named to write to", "Aucun fichier n'est indiqué pour l'écriture");
    const QFileInfo target(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    const QString shown = QDir::toNativeSeparators(target.absoluteFilePath());
    if (IsDataFolderFile(target, dataFolder))
        return Bi(langue, "%1 is a file of the data folder: it is not written over. Choose another file",
            "%1 est un fichier du dossier de données : il n'est pas remplacé. Choisissez un autre fichier")
            .arg(shown);
    if (target.exists() && !target.isFile())
        return Bi(langue,
            "%1 exists and is not a file (a folder, a device or a pipe): it is not written over",
            "%1 existe et n'est pas un fichier (un dossier, un périphérique ou un tube) : il n'est pas "
            "remplacé")
            .arg(shown);
    return {};
}

QString FolderDestinationProblem(const QString& path, const QString& dataFolder, Language langue)
{
    if (path.trimmed().isEmpty())
        return Bi(langue, "No folder is named to copy the tables into",
            "Aucun dossier n'est indiqué pour y copier les tables");
    const QFileInfo target(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    const QString shown = QDir::toNativeSeparators(target.absoluteFilePath());
    if (!dataFolder.isEmpty() && Resolved(target.absoluteFilePath()) == Resolved(dataFolder))
        return Bi(langue, "%1 is the data folder: the tables are not copied into it. Choose another folder",
            "%1 est le dossier de données : les tables n'y sont pas copiées. Choisissez un autre dossier")
            .arg(shown);
    if (target.exists() && !target.isDir())
        return Bi(langue, "%1 exists and is not a folder", "%1 existe et n'est pas un dossier").arg(shown);
    return {};
}

} // namespace nimbel::app
