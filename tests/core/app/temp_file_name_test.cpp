// Fresh temporary file names.

#include "core/app/stale_files.h"
#include "core/app/temp_file_name.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

namespace nimbel::app {
namespace {

// Checks MakeTempFileName both ways: repeated calls must give distinct names in the temporary
// folder with nothing created under them, and a TMPDIR that can hold no file must give an empty
// name. The second test changes TMPDIR for the whole process, so it restores the variable before
// checking what it collected.
TEST(MakeTempFileName, UniqueNamesInTheTemporaryFolderAndNoFileLeft)
{
    const QString folder = QFileInfo(QDir::tempPath()).absoluteFilePath();
    QSet<QString> names;
    for (int i = 0; i < 45; ++i) {
        const QString name = MakeTempFileName();
        ASSERT_FALSE(name.isEmpty());
        EXPECT_EQ(QFileInfo(name).absolutePath(), folder);
        EXPECT_FALSE(QFileInfo::exists(name)) << name.toStdString();
        // The name says whose it is, so that a killed program's tables are found at the next start.
        EXPECT_EQ(TemporaryFileOwner(QFileInfo(name).fileName()), QCoreApplication::applicationPid())
            << name.toStdString();
        // No file exists under the earlier names, so a new one cannot differ merely by finding
        // them taken on disk.
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 45);
}

TEST(MakeTempFileName, EmptyWhenNoNameCanBeMade)
{
    const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray saved = qgetenv("TMPDIR");
    const test::TempDir dir;
    const QString notAFolder = dir.file(QStringLiteral("plain-file"));
    QFile(notAFolder).open(QIODevice::WriteOnly);
    QStringList names;
    for (const QString& folder : { dir.file(QStringLiteral("missing")), notAFolder }) {
        qputenv("TMPDIR", folder.toLocal8Bit());
        names.push_back(MakeTempFileName());
    }
    // A variable that was unset is removed again, since writing back the empty saved value could
    // leave it set but empty.
    if (wasSet)
        qputenv("TMPDIR", saved);
    else
        qunsetenv("TMPDIR");
    EXPECT_EQ(names, QStringList({ QString(), QString() }));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({ QStringLiteral("plain-file") }));
}

} // namespace
} // namespace nimbel::app
