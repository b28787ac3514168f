// The run log and the error log line that may follow it in the same file.

#include "core/app/exception_report.h"
#include "core/app/run_log.h"
#include "core/exceptions.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <stdexcept>

namespace nimbel::app {
namespace {

// Runs RunLog on a file in a temporary folder and compares the exact bytes it leaves. Where the
// log is a local of an inner block, its release comes before the file is read, so the checks see
// what is really on disk. The last test closes the log by hand instead and lets WriteErrorLog add
// to the same file.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly alone empties an existing file. A failed ASSERT_TRUE leaves only this
// helper: the test is marked as failed but runs on.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(RunLog, RewritesTheFileWithOneLinePerItem)
{
    const test::TempDir dir;
    const QString path = dir.file(QStringLiteral("nimbel.log"));
    // Earlier content is put there so that a log that appended would show.
    WriteAll(path, "an earlier run\n");
    {
        RunLog log(path, true);
        ASSERT_TRUE(log.IsEnabled());
        log.Line(QStringLiteral("User input"));
        log.Value(QStringLiteral("F_out_max = "), 80);
        log.Value(QStringLiteral("V_design = "), 1140.1234567);
        // Six decimals round this to zero, and the expected text has no minus sign before it.
        log.Value(QStringLiteral("hD = "), -4e-7);
        log.Integer(QStringLiteral("Nb. divisions = "), 10);
    }
    EXPECT_EQ(ReadAll(path),
        QByteArray("User input\n"
                   "F_out_max = 80,000000\n"
                   "V_design = 1140,123457\n"
                   "hD = 0,000000\n"
                   "Nb. divisions = 10\n"));
}

TEST(RunLog, LinesAreInTheFileWhenARunEndsByAnError)
{
    const test::TempDir dir;
    const QString path = dir.file(QStringLiteral("nimbel.log"));
    try {
        // Declared inside the try block, the log is released by the unwinding before the handler
        // runs.
        RunLog log(path, true);
        log.Line(QStringLiteral("Starting Calculations 1"));
        throw std::runtime_error("engine stopped");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ReadAll(path), QByteArray("Starting Calculations 1\n"));
}

TEST(RunLog, WithoutDebugNothingIsWritten)
{
    const test::TempDir dir;
    const QString path = dir.file(QStringLiteral("nimbel.log"));
    {
        RunLog log(path, false);
        EXPECT_FALSE(log.IsEnabled());
        log.Line(QStringLiteral("User input"));
        log.Value(QStringLiteral("x = "), 1);
    }
    EXPECT_FALSE(QFileInfo::exists(path));

    // With debug off, a file already there must be neither emptied nor added to.
    WriteAll(path, "kept\n");
    {
        RunLog log(path, false);
        log.Line(QStringLiteral("User input"));
    }
    EXPECT_EQ(ReadAll(path), QByteArray("kept\n"));
}

TEST(RunLog, FileThatCannotBeMadeIsAnInOutError)
{
    const test::TempDir dir;
    EXPECT_THROW(RunLog(dir.file(QStringLiteral("missing/nimbel.log")), true), EInOutError);
}

TEST(RunLog, LaterLinesAfterCloseAreDroppedAndTheErrorLogAppends)
{
    const test::TempDir dir;
    const QString path = dir.file(QStringLiteral("nimbel.log"));
    RunLog log(path, true);
    log.Line(QStringLiteral("User input"));
    // The object lives on after Close; a later Line is dropped without an error and leaves no gap
    // before the appended error line.
    log.Close();
    log.Line(QStringLiteral("after the end"));
    const ExceptionReport report
        = MapException(QStringLiteral("EConvertError"), QStringLiteral("abc"), QString(), Language::French);
    // The time is passed in, not taken from the clock, so the expected line can be written out in
    // full.
    EXPECT_TRUE(WriteErrorLog(
        report, true, path, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), ProgramFormat::Program()));
    EXPECT_EQ(ReadAll(path), QByteArray("User input\n05/03/2024 14:07:09 : ADM : EConvertError : abc\n"));
}

} // namespace
} // namespace nimbel::app
