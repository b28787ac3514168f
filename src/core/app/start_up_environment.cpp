#include "core/app/start_up_environment.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QSysInfo>

namespace nimbel::app {

StartUpEnvironment StartUpEnvironment::FromSystem(const QString& programName)
{
    StartUpEnvironment environment;
    environment.ProgramFilePath = QCoreApplication::applicationDirPath() + QLatin1Char('/') + programName;
    environment.WindowsFolder = QStringLiteral("/etc");
    environment.HostName = QSysInfo::machineHostName();
    environment.UserDataFolder
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/nimbel/");
    return environment;
}

} // namespace nimbel::app
