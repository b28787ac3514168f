// nimbel-cli study --report: the printed results report as a PDF, written by a program that has no
// display to draw on, and a file that cannot be written named with status 1.
#include "cli_run.h"

#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {

using nimbel::test::CliRun;
using nimbel::test::CliStudy;
using nimbel::test::RunCli;

#ifdef NIMBEL_WITH_REPORT

// nimbel-cli as it runs on a server: no X or Wayland display and no platform chosen for it.
CliRun RunWithoutDisplay(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QLatin1String(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(NIMBEL_CLI), arguments);
    EXPECT_TRUE(process.waitForFinished(120000)) << arguments.join(' ').toStdString();
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError()) };
}

QString Poppler(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString() << " (poppler-utils) is needed";
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(CliStudy, ReportIsWrittenWithoutADisplayInTheRunsLanguageAndAnUnwritableFileIsNamed)
{
    ASSERT_EQ(RunCli(Global() << "import" << NIMBEL_SAMPLE_WORKBOOK).code, 0);

    const QString pdf = root.file("rapport.pdf");
    const CliRun run = RunWithoutDisplay(Global() << "--lang"
                                                  << "fr"
                                                  << "study"
                                                  << "--yes"
                                                  << "--report" << pdf);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(
        QString::fromUtf8("Rapport des résultats (37 pages) : ") + QDir::toNativeSeparators(pdf)))
        << run.err.toStdString();
    EXPECT_TRUE(Poppler("pdfinfo", { pdf }).contains(QRegularExpression("Pages:\\s+37\\n")));
    const QString text = Poppler("pdftotext", { "-layout", pdf, "-" });
    for (const char* expected :
        { "Paramètres saisis", "Graphiques - Résultats - N-NH4+", "2 / 37", "37 / 37" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // The charts are vectors: pdfimages lists no picture under its heading and rule.
    EXPECT_EQ(Poppler("pdfimages", { "-list", pdf }).trimmed().split(QLatin1Char('\n')).size(), 2);

    // A folder that does not exist: the command fails, names the file and leaves nothing.
    const QString nowhere = root.file("missing/report.pdf");
    const CliRun failed = RunWithoutDisplay(Global() << "--lang"
                                                     << "en"
                                                     << "study"
                                                     << "--yes"
                                                     << "--report" << nowhere);
    EXPECT_EQ(failed.code, 1);
    EXPECT_TRUE(failed.err.contains(QDir::toNativeSeparators(nowhere))) << failed.err.toStdString();
    EXPECT_FALSE(QFile::exists(nowhere));
}

#endif

} // namespace
