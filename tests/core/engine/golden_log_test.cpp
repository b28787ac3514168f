// The run log of one small run per configuration (network type x pollutant), line by line
// against a stored fixture. The fixtures were written once by this test with
// NIMBEL_WRITE_GOLDEN=1, after their set-up lines had been checked by hand against the
// formulas; they catch any later change of a value, a line, its order or its format.
#include "core/app/run_log.h"
#include "core/engine/filter_study.h"
#include "engine_test_support.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::engine;

namespace {

const QString kGolden = QStringLiteral(NIMBEL_SOURCE_DIR "/tests/core/engine/golden/");

QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

class GoldenLog : public testing::TestWithParam<const char*> { };

TEST_P(GoldenLog, EveryPollutantLineByLine)
{
    const QString network = QString::fromLatin1(GetParam());
    const bool write = qEnvironmentVariableIsSet("NIMBEL_WRITE_GOLDEN");
    // Two storms and a shower over three days of hourly rows; the zeolite material.
    const MesureSeries series = test::MakeSeries(test::StormRows(72, 0.5), QDate(2023, 9, 20));
    EngineSettings settings = test::DriverSettings(network);
    settings.material = test::ReferenceMaterial(2);
    FilterStudy study(series, settings);
    test::TempDir dir;
    for (const char* code : { "TKN", "COD", "TSS", "NO3" }) {
        const QString pollutant = QString::fromLatin1(code);
        SCOPED_TRACE(code);
        const QString logPath = dir.file(pollutant + QStringLiteral(".log"));
        {
            app::RunLog log(logPath, true);
            study.log = &log;
            study.SimulateFilter(QStringLiteral("golden ") + pollutant, PollutantFromCode(pollutant), 40.0);
            log.Close();
            study.log = nullptr;
        }
        const QString fixture = kGolden + network + QLatin1Char('_') + pollutant + QStringLiteral(".log");
        if (write) {
            QFile::remove(fixture);
            ASSERT_TRUE(QFile::copy(logPath, fixture));
            continue;
        }
        const QStringList expected = ReadLines(fixture);
        const QStringList actual = ReadLines(logPath);
        ASSERT_FALSE(expected.isEmpty()) << "missing fixture " << fixture.toStdString();
        for (qsizetype i = 0; i < std::min(expected.size(), actual.size()); ++i)
            EXPECT_EQ(actual[i].toStdString(), expected[i].toStdString()) << "line " << i + 1;
        EXPECT_EQ(actual.size(), expected.size());
    }
    if (write)
        GTEST_SKIP() << "fixtures written to " << kGolden.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Networks, GoldenLog, testing::Values("SS", "CS"));

} // namespace
