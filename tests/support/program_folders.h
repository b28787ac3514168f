#pragma once
// A stand-in machine made of temporary folders: the program's folder (its settings file beside
// it), the system folder and the user's data folder, as the application state's start-up reads
// them; and small files written into them.

#include "core/app/start_up_environment.h"
#include "support/temp_dir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace nimbel::test {

// program/ and etc/ made under `root`; the data folders under data/.
inline app::StartUpEnvironment ProgramFolders(const TempDir& root, const QString& hostName)
{
    QDir(root.path()).mkpath(QStringLiteral("program"));
    QDir(root.path()).mkpath(QStringLiteral("etc"));
    app::StartUpEnvironment environment;
    environment.ProgramFilePath = root.file(QStringLiteral("program/nimbel"));
    environment.WindowsFolder = root.file(QStringLiteral("etc"));
    environment.HostName = hostName;
    environment.UserDataFolder = root.file(QStringLiteral("data")) + QLatin1Char('/');
    return environment;
}

inline void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

} // namespace nimbel::test
