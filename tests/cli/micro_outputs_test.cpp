// nimbel-cli micro on the sample study: a short --mip naming Zn runs with Zn's coefficients and a
// mass balance that closes; its results leave as a workbook (the grid and the events) and a PDF
// report; misplaced concentrations and a report that cannot be written end with status 1.
#include "cli_run.h"
#include "core/results/workbook_reader.h"
#include "core/store/table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace {

using nimbel::test::CliRun;
using nimbel::test::CliStudy;
using nimbel::test::RunCli;

void WriteMip(const QString& path, const QByteArray& keys)
{
    QFile mip(path);
    ASSERT_TRUE(mip.open(QIODevice::WriteOnly));
    mip.write("[Micropollutants]\nMip_Surface=200\nMip_Percentile=90\n" + keys);
}

TEST_F(CliStudy, MicroOnAShortFileNamingZincWritesItsWorkbookAndReport)
{
    ASSERT_EQ(RunCli(Global() << "import" << NIMBEL_SAMPLE_WORKBOOK).code, 0);

    // Median before minimum: refused naming the field, before any study runs.
    WriteMip(root.file("bad.ini"), "Mip_1_Nom=7\nMip_1_CMed=0,5\nMip_1_CMin=2\nMip_1_CMax=9\n");
    const CliRun bad = RunCli(Global() << "--lang"
                                       << "en"
                                       << "micro"
                                       << "--yes"
                                       << "--mip" << root.file("bad.ini"));
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains("the minimum concentration (Mip_1_CMin, 2,00 ug/L) is above the median"))
        << bad.err.toStdString();

    WriteMip(
        root.file("zn.ini"), "Mip_1_Nom=7\nMip_1_CMed=60,5\nMip_1_CMin=20\nMip_1_CMax=150\nMip_1_Math=50\n");
    const QString xlsx = root.file("out/micro.xlsx"), pdf = root.file("out/micro.pdf");
    ASSERT_TRUE(QDir().mkpath(root.file("out")));
    const CliRun run = RunCli(Global() << "--lang"
                                       << "en"
                                       << "--json"
                                       << "micro"
                                       << "--yes"
                                       << "--mip" << root.file("zn.ini") << "--keep" << root.file("keep")
                                       << "--xlsx" << xlsx << "--report" << pdf);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Results workbook: " + QDir::toNativeSeparators(xlsx)))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Results report (5 pages): " + QDir::toNativeSeparators(pdf)));
    const QJsonObject zn
        = QJsonDocument::fromJson(run.out).object()["micropollutants"].toArray()[0].toObject();
    EXPECT_EQ(zn["name"].toString(), "Zn");
    const QJsonObject balance = zn["mass_balance"].toObject();
    EXPECT_LT(std::fabs(balance["error_percent"].toDouble()), 1e-6);
    EXPECT_EQ(zn["history"].toObject()["mass_brought"].toDouble(), balance["in"].toDouble());
    const int events = zn["events"].toInt();
    ASSERT_GT(events, 3);

    // The report: Zn's isotherm and coefficients as its substance gives them.
    QProcess pdftotext;
    pdftotext.start("pdftotext", { "-layout", pdf, "-" });
    ASSERT_TRUE(pdftotext.waitForFinished(60000)) << "pdftotext (poppler-utils) is needed";
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const char* expected :
        { "1 : Zn", "Langmuir", "884,00", "0,0057", "60,50", "Mass balance over the year" })
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;

    // The workbook: the grid with the mass balance, and every event as RESMIP holds it.
    const QJsonObject book = nimbel::test::ReadWorkbook(xlsx);
    const QJsonObject history = nimbel::test::Sheet(book, "History");
    EXPECT_EQ(nimbel::test::Cell(history, "B3")["value"].toString(), "Zn");
    EXPECT_EQ(
        nimbel::test::Cell(history, "R3")["value"].toDouble(), balance["in"].toDouble()); // mass brought
    EXPECT_EQ(nimbel::test::Cell(history, "T3")["value"].toDouble(), balance["in"].toDouble());
    const QJsonObject sheet = nimbel::test::Sheet(book, "Events");
    nimbel::store::Table resmip(nullptr, root.file("keep/RESMIP.DBF"));
    resmip.Open();
    resmip.setIndexOrder("PK");
    int row = 2;
    for (resmip.First(); !resmip.Eof(); resmip.Next(), ++row) {
        const QString r = QString::number(row);
        EXPECT_EQ(nimbel::test::Cell(sheet, "C" + r)["value"].toDouble(), resmip.AsFloat("EVENT"));
        EXPECT_EQ(nimbel::test::Cell(sheet, "D" + r)["type"].toString(), "date");
        EXPECT_EQ(nimbel::test::Cell(sheet, "H" + r)["value"].toDouble(), resmip.AsFloat("CONCE"));
        EXPECT_EQ(nimbel::test::Cell(sheet, "I" + r)["value"].toDouble(), resmip.AsFloat("CONCS"));
        EXPECT_EQ(nimbel::test::Cell(sheet, "J" + r)["value"].toDouble(), resmip.AsFloat("CONCSMAX"));
        EXPECT_LE(resmip.AsFloat("CONCS"), resmip.AsFloat("CONCSMAX"));
    }
    EXPECT_EQ(row - 2, events);

    // A report that cannot be written: status 1 naming the file, the earlier one kept.
    const CliRun failed
        = RunCli(Global() << "--lang"
                          << "en"
                          << "micro"
                          << "--yes"
                          << "--mip" << root.file("zn.ini") << "--report" << root.file("out"));
    EXPECT_EQ(failed.code, 1);
    EXPECT_TRUE(failed.err.contains(QDir::toNativeSeparators(root.file("out")) + " exists and is not a file"))
        << failed.err.toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
}

} // namespace
