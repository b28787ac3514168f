// The sample's storms logged every hour, as most utilities log them: two years imported, sized
// and followed by their micropollutants with nimbel-cli, the critical year worked at 6 minutes.
#include "cli_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

using nimbel::test::CliRun;
using nimbel::test::CliStudy;
using nimbel::test::RunCli;

// Import, study and micro run in turn on what the import stored, so each exit status is asserted
// before its output is parsed: a failed step would leave nothing worth comparing.
TEST_F(CliStudy, AnHourlySeriesIsSizedAndItsMicropollutantsFollowedAtSixMinutes)
{
    const CliRun imported = RunCli(Global() << "--json"
                                            << "import" << NIMBEL_SAMPLE_HOURLY_WORKBOOK);
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    // One of the two years is a leap year: (365 + 366) * 24 = 17544 rows, one for each hour with
    // none dropped or doubled.
    EXPECT_EQ(QJsonDocument::fromJson(imported.out).object()["rows"].toInt(), (365 + 366) * 24);

    const CliRun study = RunCli(Global() << "--lang"
                                         << "en"
                                         << "--json"
                                         << "study"
                                         << "--yes");
    ASSERT_EQ(study.code, 0) << study.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(study.out).object();
    // Steps are in hours: 1.0 as logged and 0.1 (6 minutes) as worked, so each logged row becomes
    // ten.
    EXPECT_EQ(json["tstep_logged"].toDouble(), 1.0);
    EXPECT_EQ(json["tstep"].toDouble(), 0.1);
    const qsizetype areas = json["AreaList"].toArray().size();
    // The number of areas is read from the same summary, so this holds the ratio of ten runs per
    // area and not a fixed total.
    EXPECT_EQ(json["runs"].toInt(), 10 * areas);
    // The error can have either sign, hence the absolute value.
    EXPECT_LE(std::abs(json["continuity_error_percent"].toDouble()), 1e-9);
    EXPECT_EQ(json["charts"].toObject().size(), 45);
    // An answer per material; coarse sand meets every threshold within the grid.
    const QJsonObject smallest = json["smallest_area"].toObject();
    ASSERT_EQ(smallest.size(), 4);
    // A null or missing area is not a double, so this fails unless material 1 got an area.
    EXPECT_TRUE(smallest["1"].toObject()["grid"].isDouble()) << study.out.toStdString();

    // The text summary says how the series is worked.
    const CliRun text = RunCli(Global() << "--lang"
                                        << "fr"
                                        << "study"
                                        << "--yes");
    ASSERT_EQ(text.code, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains(QString::fromUtf8(
        "tstep = 0,1000 h (la série est enregistrée toutes les 1,0000 h ; les calculs portent "
        "sur 10 lignes de 0,1000 h par ligne enregistrée)")
                                      .toUtf8()))
        << text.out.toStdString();

    QFile mip(root.file("mip.ini"));
    ASSERT_TRUE(mip.open(QIODevice::WriteOnly));
    mip.write("[Micropollutants]\nMip_Surface=200\nMip_Percentile=90\nMip_Nb=2\n"
              "Mip_1_CMed=20\nMip_1_CMax=40\nMip_1_CMin=5\nMip_1_Fp=30\nMip_1_Math=50\n"
              "Mip_2_Type=1\nMip_2_Nom=0\nMip_2_CMed=2\nMip_2_CMax=5\nMip_2_CMin=1\nMip_2_Math=50\n");
    // Closing flushes what QFile still buffers; the command opens the file by its path and must
    // find it whole.
    mip.close();
    const CliRun micro = RunCli(Global() << "--lang"
                                         << "en"
                                         << "--json"
                                         << "micro"
                                         << "--yes"
                                         << "--mip" << root.file("mip.ini"));
    ASSERT_EQ(micro.code, 0) << micro.err.toStdString();
    const QJsonArray list = QJsonDocument::fromJson(micro.out).object()["micropollutants"].toArray();
    // A missing key would read as an empty array and the loop below would pass without checking
    // anything.
    ASSERT_EQ(list.size(), 2) << micro.out.toStdString();
    for (const QJsonValue m : list) {
        EXPECT_GT(m.toObject()["events"].toInt(), 1);
        const QJsonObject balance = m.toObject()["mass_balance"].toObject();
        EXPECT_GT(balance["in"].toDouble(), 0);
        EXPECT_GT(balance["out"].toDouble(), 0);
    }
}

} // namespace
