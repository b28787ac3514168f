/*
 * Collects the paths, host name and locale that start-up needs into one record, and maps a locale
 * name to one of the two languages. FromSystem only gathers; it creates no folder.
 */
#include "core/app/start_up_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

namespace nimbel::app {

StartUpEnvironment StartUpEnvironment::FromSystem(const QString& programName)
{
    StartUpEnvironment environment;
    environment.ProgramFilePath = QCoreApplication::applicationDirPath() + QLatin1Char('/') + programName;
    environment.WindowsFolder = QStringLiteral("/etc");
    environment.HostName = QSysInfo::machineHostName();
    environment.MessagesLocale = MessagesLocaleOfProcess();
    environment.UserDataFolder
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/nimbel/");
#ifdef NIMBEL_DATA_FROM_BIN
    // The build's path is relative to the program's folder; cleanPath resolves any ".." in it and
    // drops a trailing slash, hence the "/" added below.
    const QString installed
        = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" NIMBEL_DATA_FROM_BIN));
    if (QFileInfo(installed).isDir()) {
        environment.InstalledDataFolder = installed + QLatin1Char('/');
        environment.SystemProgramFolder = true;
    }
#endif
    return environment;
}

QString MessagesLocaleOfProcess()
{
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const QString value = QString::fromLocal8Bit(qgetenv(name));
        // A variable set to nothing counts as unset, so the next one is tried.
        if (!value.isEmpty())
            return value;
    }
    return {};
}

Language LanguageOfLocale(const QString& locale)
{
    return locale.startsWith(QLatin1String("fr"), Qt::CaseInsensitive) ? Language::French : Language::English;
}

} // namespace nimbel::app
