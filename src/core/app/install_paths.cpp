/*
 * Works out the folders and settings file of an installation from the start-up environment and the
 * settings files found on disk. The base folder that FindBasePath returns is the `basePath` the
 * other functions build on. MigratePathFile has to run before "FilesPath" is read from the
 * settings, or the path it moves would not be seen by that read.
 */
#include "core/app/install_paths.h"

#include "core/app/settings_file.h"
#include "core/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace nimbel::app {

namespace {

const QString ApplicationSection = QStringLiteral("Application");

// Absolute, cleaned form of `path`; a relative one counts from `base`.
QString AbsoluteFrom(const QString& base, const QString& path)
{
    return QDir::cleanPath(QDir(base).absoluteFilePath(path));
}

} // namespace

QString ProgramName(const QString& programFilePath)
{
    return QFileInfo(programFilePath).completeBaseName();
}

QString FolderPath(const QString& path)
{
    QString folder = path;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "C:\Data" gives "C:/Data/". An empty path stays empty, since a "/" added to it would name
    // the root.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString FindFileNoCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // The exact name wins over one that differs only in case; otherwise the first match of the
    // listing is taken.
    if (dir.exists(name))
        return dir.filePath(name);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return QString();
}

QString FindBasePath(const StartUpEnvironment& environment)
{
    const QString name = ProgramName(environment.ProgramFilePath);
    const QString programFolder = FolderPath(QFileInfo(environment.ProgramFilePath).absolutePath());

    QString installPath;
    // Looked for beside the program, because the base folder is what is being searched for here.
    const QString ownSettings = SettingsFileName(programFolder, name);
    if (QFileInfo::exists(ownSettings))
        installPath = SettingsFile(ownSettings)
                          .ReadString(ApplicationSection, QStringLiteral("InstallPath"), QString());
    const QString central = FindFileNoCase(environment.WindowsFolder, QStringLiteral("PENDARDEV.INI"));
    // Asked only when the program's own file gave no path. The key is the program's name, so a
    // copy renamed "nimbel2" reads the key "nimbel2".
    if (installPath.isEmpty() && !central.isEmpty())
        installPath = SettingsFile(central).ReadString(ApplicationSection, name, QString());

    // With the program in /opt/nimbel/, "data\main" gives "/opt/nimbel/data/main/". The inner
    // FolderPath turns "\" into "/" before the path is resolved; the outer one restores the final
    // "/" that cleaning drops.
    if (!installPath.isEmpty())
        return FolderPath(AbsoluteFrom(programFolder, FolderPath(installPath)));
    // A system folder is passed over even when it is writable.
    if (!environment.SystemProgramFolder && QFileInfo(programFolder).isWritable())
        return programFolder;
    return FolderPath(environment.UserDataFolder);
}

QString FindSourcePath(const QString& basePath, const StartUpEnvironment& environment)
{
    const QString own = FolderPath(basePath) + QStringLiteral("Source/");
    if (QFileInfo(own).isDir() || environment.InstalledDataFolder.isEmpty())
        return own;
    return FolderPath(environment.InstalledDataFolder) + QStringLiteral("Source/");
}

QString SettingsFileName(const QString& basePath, const QString& programName)
{
    return FolderPath(basePath) + programName + QStringLiteral(".ini");
}

QString FilesPathFromSetting(const QString& value, const QString& basePath, const QString& userDataFolder)
{
    if (value.isEmpty())
        return FolderPath(userDataFolder);
    const QString folder = FolderPath(value);
    return QDir::isRelativePath(folder) ? FolderPath(AbsoluteFrom(basePath, folder)) : folder;
}

void MigratePathFile(const QString& basePath, const QString& settingsFileName)
{
    const QString pathFile = FindFileNoCase(basePath, QStringLiteral("Chemin.Ini"));
    if (pathFile.isEmpty())
        return;
    QString path
        = SettingsFile(pathFile).ReadString(QStringLiteral("Path"), QStringLiteral("Path"), QString());
    // From /opt/nimbel/, "..\studies\" is stored as "/opt/studies".
    if (!path.isEmpty()) {
        // Cleaning also drops the trailing "/" (but keeps a lone root).
        path = AbsoluteFrom(basePath, path.replace(QLatin1Char('\\'), QLatin1Char('/')));
        try {
            SettingsFile settings(settingsFileName);
            settings.WriteString(ApplicationSection, QStringLiteral("FilesPath"), path);
            // Saved before "Chemin.Ini" is deleted, so the path is always held by at least one of
            // the two files.
            settings.Save();
        } catch (const EInOutError&) {
            return; // keep "Chemin.Ini": its path is not stored anywhere else yet
        }
    }
    QFile::remove(pathFile);
}

} // namespace nimbel::app
