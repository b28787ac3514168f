// The reference series loader: numbers with a decimal point, lines passed over or failing, the
// storm water scaled to the catchment and, for a combined sewer overflow, mixed with wastewater.
#include "core/intake/reference_series.h"
#include "series_fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::intake;

namespace {

TEST(ParseReferenceNumber, ReadsAPointAsTheDecimalMarkAndNothingElse)
{
    const app::ProgramFormat program = app::ProgramFormat::Program();
    const std::vector<std::pair<const char*, double>> good {
        { "1.5", 1.5 },
        { "12", 12 },
        { "-0.25", -0.25 },
        { " 3.125 ", 3.125 },
        { "0", 0 },
        { "2.5e-3", 0.0025 },
    };
    for (const auto& [text, value] : good) {
        bool ok = true;
        EXPECT_EQ(ParseReferenceNumber(QString::fromLatin1(text), ok, program), value) << text;
        EXPECT_TRUE(ok) << text;
    }
    for (const char* text : { "1,5", "1,000.5", "", "abc", "1.2.3", "1 000" }) {
        bool ok = true;
        EXPECT_EQ(ParseReferenceNumber(QString::fromLatin1(text), ok, program), 0) << text;
        EXPECT_FALSE(ok) << text;
    }
    // A later success does not set the flag again: the first failure of a line stands.
    bool ok = false;
    EXPECT_EQ(ParseReferenceNumber(QStringLiteral("4.5"), ok, program), 4.5);
    EXPECT_FALSE(ok);
}

// A line of the file format: A to Q, with the storm water in E to I and the wastewater in M to Q.
QString Line(const char* date, const char* time, const char* storm, const char* waste)
{
    return QStringLiteral("7;%1;%2;0.4;%3;50;25;80;%4\n")
        .arg(QLatin1String(date), QLatin1String(time), QLatin1String(storm), QLatin1String(waste));
}

class ReferenceSeries : public ::testing::Test {
protected:
    QString Write(const QString& body)
    {
        const QString path = tables.dir.file(QStringLiteral("350.csv"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "N;DATE;TIME;RAIN;Q;TSS;COD;NH4;NO3;AREA;IMP;PE;QDW;TSSDW;CODDW;NH4DW;NO3DW\n" + body.toLatin1());
        return path;
    }

    struct Row {
        QDate date;
        QString time;
        double inflow, cod, tkn, tss, no3;
    };
    std::vector<Row> Rows()
    {
        std::vector<Row> rows;
        store::Table& t = tables.import;
        for (t.First(); !t.Eof(); t.Next())
            rows.push_back({ t.AsDate("DATEMES"), t.AsString("TIMEMES"), t.AsFloat("INFLOW"),
                t.AsFloat("COD"), t.AsFloat("TKN"), t.AsFloat("TSS"), t.AsFloat("NO3") });
        return rows;
    }

    test::SeriesTables tables;
};

// Storm water 10 m3 (TSS 100, COD 60, NH4-N 2, NO3 1); wastewater 4 m3 (TSS 300, COD 700, NH4-N 60, NO3 0.5).
const char* kStorm = "10;100;60;2;1";
const char* kWaste = "4;300;700;60;0.5";

TEST_F(ReferenceSeries, SeparateSewerScalesTheStormWaterToTheCatchment)
{
    QString lastLine = Line("31/12/2024", "23:54:00", kStorm, kWaste);
    lastLine.insert(lastLine.size() - 1, QLatin1Char(';')); // a trailing separator adds no field
    const QString path = Write(Line("01/01/2024", "00:00:00", kStorm, kWaste) + QStringLiteral("\n   \n")
        + QStringLiteral("1;02/01/2024;00:00:00;0;5;5;5;5;5;0;0;0;0\n") // 13 fields
        + lastLine);
    test::LoggedContext logged(tables.dir);
    ReferenceSeriesSettings s;
    s.A_catch = 25;
    s.PE = 5000; // population and overflow threshold play no part for "SS"
    s.Flow_ret = 100;
    tables.AddImport(QDate(2020, 1, 1), QStringLiteral("00:00:00"), 1); // an earlier series, replaced
    ASSERT_TRUE(LoadReferenceSeries(tables.import, path, s, logged.context));
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].date, QDate(2024, 1, 1));
    EXPECT_EQ(rows[0].time, "00:00:00");
    EXPECT_EQ(rows[0].inflow, 5); // 25 ha of the 50 ha reference
    EXPECT_EQ(rows[0].tss, 100); // F
    EXPECT_EQ(rows[0].cod, 60); // G
    EXPECT_EQ(rows[0].tkn, 2); // H
    EXPECT_EQ(rows[0].no3, 1); // I
    EXPECT_EQ(rows[1].date, QDate(2024, 12, 31));
    EXPECT_EQ(rows[1].time, "23:54:00");
    EXPECT_EQ(logged.Lines(), QStringList({ QStringLiteral("Populating data : ") + path }));
    EXPECT_EQ(logged.progress.ranges.front(), std::make_pair(0, 100));
}

TEST_F(ReferenceSeries, CombinedSewerMixesInTheWastewater)
{
    const QString path = Write(Line("01/01/2024", "00:00:00", kStorm, kWaste) // Qs 10, Qw 8
        + Line("01/01/2024", "00:06:00", "0;0;0;0;0", kWaste) // Qs 0, Qw 8: less than R/10
        + Line("01/01/2024", "00:12:00", "0;0;0;0;0", "0;300;700;60;0.5")); // nothing
    test::LoggedContext logged(tables.dir);
    ReferenceSeriesSettings s {
        .A_catch = 50, .PE = 4000, .Flow_ret = 90, .NetworkType = QStringLiteral("CS")
    };
    ASSERT_TRUE(LoadReferenceSeries(tables.import, path, s, logged.context));
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].inflow, 9); // 10 + 8 - 90 / 10
    // The fields keep six decimals.
    EXPECT_NEAR(rows[0].cod, (60 * 10 + 700 * 8) / 18.0, 5e-7);
    EXPECT_NEAR(rows[0].tkn, (2 * 10 + 60 * 8) / 18.0, 5e-7);
    EXPECT_NEAR(rows[0].tss, (100 * 10 + 300 * 8) / 18.0, 5e-7);
    EXPECT_NEAR(rows[0].no3, (1 * 10 + 0.5 * 8) / 18.0, 5e-7);
    EXPECT_EQ(rows[1].inflow, 0); // never below 0
    EXPECT_EQ(rows[1].cod, 700); // wastewater alone
    // Neither storm water nor wastewater: a row with concentrations 0, no division by zero.
    EXPECT_EQ(rows[2].inflow, 0);
    EXPECT_EQ(rows[2].cod, 0);
    EXPECT_EQ(rows[2].tkn, 0);
    EXPECT_EQ(rows[2].tss, 0);
    EXPECT_EQ(rows[2].no3, 0);
}

TEST_F(ReferenceSeries, ALineThatDoesNotConvertEndsTheLoadAndKeepsTheRowsBefore)
{
    const std::vector<std::pair<const char*, QString>> bad {
        { "decimal comma in E", Line("01/01/2024", "00:06:00", "1,5;100;60;2;1", kWaste) },
        { "no date in B", Line("2024-01-01", "00:06:00", kStorm, kWaste) },
        { "15 fields", QStringLiteral("7;01/01/2024;00:06:00;0;1;2;3;4;5;0;0;0;1;2;3\n") },
        { "text in Q", Line("01/01/2024", "00:06:00", kStorm, "4;300;700;60;n/a") },
    };
    for (const auto& [name, line] : bad) {
        const QString path = Write(Line("01/01/2024", "00:00:00", kStorm, kWaste) + line
            + Line("01/01/2024", "00:12:00", kStorm, kWaste));
        test::LoggedContext logged(tables.dir, false);
        EXPECT_FALSE(LoadReferenceSeries(tables.import, path, {}, logged.context)) << name;
        ASSERT_EQ(tables.import.RecordCount(), 1u) << name;
        tables.import.First();
        EXPECT_EQ(tables.import.AsString("TIMEMES"), "00:00:00") << name;
    }
}

} // namespace
