#pragma once
// nimbel-cli run as a user runs it, in a process of its own, and a base and data folder per test
// whose base sees the reference series made by the build.

#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace nimbel::test {

struct CliRun {
    int code = -1;
    QByteArray out;
    QString err;
};

// The program under the messages locale `locale` (LANG, with LC_ALL and LC_MESSAGES unset), so
// that what the user's own locale would choose does not change a test.
inline CliRun RunCli(const QStringList& arguments, const QString& locale = QStringLiteral("C"))
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    environment.insert(QStringLiteral("LANG"), locale);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(NIMBEL_CLI), arguments);
    EXPECT_TRUE(process.waitForFinished(180000)) << arguments.join(' ').toStdString();
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError()) };
}

inline QByteArray Contents(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// base/ (with Source/ of the build), data/ made by the program, and params.ini with the study's
// parameters; Global() names them on a command line.
class CliStudy : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(root.file("base")));
        ASSERT_TRUE(QFile::link(QStringLiteral(NIMBEL_REFERENCE_SOURCE), root.file("base/Source")));
        QFile params(root.file("params.ini"));
        ASSERT_TRUE(params.open(QIODevice::WriteOnly));
        // Three divisions keep the grid small; the sample's series is two years of 6-minute rows.
        params.write("[Parameters]\nNbdiv=3\nPrecision=0\nWetland_type=0\n");
    }

    QStringList Global() const
    {
        return { "--base", root.file("base"), "--data", root.file("data"), "--params",
            root.file("params.ini") };
    }

    TempDir root;
};

} // namespace nimbel::test
