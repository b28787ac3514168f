/*
 * Tells whether a path named by the user may be written to, as a message in the chosen language or
 * as an empty string when nothing stands against it. Both checks make the path absolute from the
 * current folder, compare folders in resolved form and look last at what already exists there.
 * They create and lock nothing, so the answer holds for the moment of the call.
 */
#include "core/app/destinations.h"

#include "core/bilingual.h"

#include <QDir>
#include <QFileInfo>

namespace nimbel::app {

namespace {

constexpr Bilingual kNoFileNamed { "No file is named to write to",
    "Aucun fichier n'est indiqué pour l'écriture" };
constexpr Bilingual kDataFolderFile {
    "%1 is a file of the data folder: it is not written over. Choose another file",
    "%1 est un fichier du dossier de données : il n'est pas remplacé. Choisissez un autre fichier"
};
constexpr Bilingual kNotAFile {
    "%1 exists and is not a file (a folder, a device or a pipe): it is not written over",
    "%1 existe et n'est pas un fichier (un dossier, un périphérique ou un tube) : il n'est pas "
    "remplacé"
};
constexpr Bilingual kNoFolderNamed { "No folder is named to copy the tables into",
    "Aucun dossier n'est indiqué pour y copier les tables" };
constexpr Bilingual kTheDataFolder {
    "%1 is the data folder: the tables are not copied into it. Choose another folder",
    "%1 est le dossier de données : les tables n'y sont pas copiées. Choisissez un autre dossier"
};
constexpr Bilingual kNotAFolder { "%1 exists and is not a folder", "%1 existe et n'est pas un dossier" };

// The folder as the system resolves it, links followed, or its absolute path when it does not exist.
QString Resolved(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir(folder).absolutePath() : canonical;
}

bool IsDataFolderFile(const QFileInfo& target, const QString& dataFolder)
{
    // Only the folder directly holding the target counts: a file in a subfolder of the data folder
    // passes.
    if (dataFolder.isEmpty() || Resolved(target.absolutePath()) != Resolved(dataFolder))
        return false;
    // Case is ignored, so "Plots.DBF" and "study.json" both match. The file need not exist: a new
    // name ending in ".dbf" is refused too.
    const QString suffix = target.suffix().toLower();
    const QString name = target.fileName().toUpper();
    return suffix == QLatin1String("dbf") || suffix == QLatin1String("cdx")
        || name == QLatin1String("STUDY.JSON") || name == QLatin1String("IMPORT.ORIGIN");
}

} // namespace

QString FileDestinationProblem(const QString& path, const QString& dataFolder, Language langue)
{
    if (path.trimmed().isEmpty())
        return kNoFileNamed.in(langue);
    // From /home/u, "out/../r.xlsx" becomes /home/u/r.xlsx, and the messages show that full form.
    const QFileInfo target(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    const QString shown = QDir::toNativeSeparators(target.absoluteFilePath());
    if (IsDataFolderFile(target, dataFolder))
        return kDataFolderFile.in(langue).arg(shown);
    // An existing regular file passes, as does a name where nothing exists yet.
    if (target.exists() && !target.isFile())
        return kNotAFile.in(langue).arg(shown);
    return {};
}

QString FolderDestinationProblem(const QString& path, const QString& dataFolder, Language langue)
{
    if (path.trimmed().isEmpty())
        return kNoFolderNamed.in(langue);
    const QFileInfo target(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    const QString shown = QDir::toNativeSeparators(target.absoluteFilePath());
    // Resolving both sides catches a link that leads to the data folder. A folder inside it is
    // accepted.
    if (!dataFolder.isEmpty() && Resolved(target.absoluteFilePath()) == Resolved(dataFolder))
        return kTheDataFolder.in(langue).arg(shown);
    if (target.exists() && !target.isDir())
        return kNotAFolder.in(langue).arg(shown);
    return {};
}

} // namespace nimbel::app
