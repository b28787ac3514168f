// The reference series loader: numbers with a decimal point, lines passed over or failing, the
// storm water scaled to the catchment and, for a combined sewer overflow, mixed with wastewater.
#include "core/exceptions.h"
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
    const QString path
        = Write(Line("01/01/2024", "00:00:00", kStorm, kWaste) + QStringLiteral("\n   \n") // blank lines
            + lastLine);
    test::LoggedContext logged(tables.dir);
    ReferenceSeriesSettings s;
    s.A_catch = 25;
    s.PE = 5000; // population and overflow threshold play no part for "SS"
    s.Flow_ret = 100;
    tables.AddImport(QDate(2020, 1, 1), QStringLiteral("00:00:00"), 1); // an earlier series, replaced
    LoadReferenceSeries(tables.import, path, s, logged.context);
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
    ReferenceSeriesSettings s { .A_catch = 50, .PE = 4000, .Flow_ret = 90, .NetworkType = NetworkKind::CS };
    LoadReferenceSeries(tables.import, path, s, logged.context);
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

// Any line that is not a line of the format fails the load, naming the file and the line; the
// series loaded before stays whole.
TEST_F(ReferenceSeries, ADamagedFileIsRefusedWithItsLineAndTheSeriesBeforeStays)
{
    const QString good = Line("01/01/2024", "00:00:00", kStorm, kWaste);
    const QString after = Line("01/01/2024", "00:12:00", kStorm, kWaste);
    const std::vector<std::pair<QString, const char*>> bad {
        { good + Line("01/01/2024", "00:06:00", "1,5;100;60;2;1", kWaste) + after,
            "line 3: the value '1,5' in field E is not a number with '.' as decimal mark" },
        { good + Line("2024-01-01", "00:06:00", kStorm, kWaste) + after,
            "line 3: the date '2024-01-01' in field B is not written dd/mm/yyyy" },
        { good + Line("01/01/2024", "24:06:00", kStorm, kWaste) + after,
            "line 3: the time '24:06:00' in field C is not a time of day" },
        { good + QStringLiteral("7;01/01/2024;00:06:00;0;1;2;3;4;5;0;0;0;1;2;3\n") + after,
            "line 3: 15 fields where 17 (A to Q) are needed" },
        { good + QStringLiteral("1;02/01/2024;00:00:00;0;5;5;5;5;5;0\n") + after,
            "line 3: 10 fields where 17 (A to Q) are needed" },
        { good + Line("01/01/2024", "00:06:00", kStorm, "4;300;700;60;n/a") + after,
            "line 3: the value 'n/a' in field Q is not a number" },
        { good + QString(Line("01/01/2024", "00:06:00", kStorm, kWaste)).replace(QLatin1Char('7'), QChar(2))
                + after,
            "line 3: the line holds characters that are not text" },
        // Cut while written: the last line still reads, but the file does not end with it.
        { good + after.left(after.size() - 1), "line 3: the line is cut short" },
        { good + QStringLiteral("7;01/01/2024;00:1"), "line 3: the line is cut short" },
        { good + QString(50000, QLatin1Char('9')) + QStringLiteral("\n"),
            "line 3: 1 fields where 17 (A to Q) are needed" },
    };
    for (const auto& [body, expected] : bad) {
        const QString path = Write(body);
        tables.AddImport(QDate(2020, 1, 1), QStringLiteral("00:00:00"), 42); // loaded before
        test::LoggedContext logged(tables.dir, false);
        try {
            LoadReferenceSeries(tables.import, path, {}, logged.context);
            ADD_FAILURE() << expected;
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("The reference series %1 is damaged at %2")
                                                   .arg(path, QLatin1String(expected))))
                << e.message().toStdString();
        }
        ASSERT_EQ(tables.import.RecordCount(), 1u) << expected;
        tables.import.First();
        EXPECT_EQ(tables.import.AsFloat("INFLOW"), 42) << expected;
        tables.import.Zap();
    }

    // In French, and a file without data lines.
    const QString path = Write(QString());
    test::LoggedContext logged(tables.dir, false);
    logged.context.langue = Language::French;
    try {
        LoadReferenceSeries(tables.import, path, {}, logged.context);
        ADD_FAILURE() << "a file without data lines is loaded";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(),
            QStringLiteral("La série de référence %1 ne contient aucune ligne de données.").arg(path));
    }
}

} // namespace
