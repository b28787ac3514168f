// The results workbook of an own-dataset study, written by nimbel-cli and read back by openpyxl:
// its sheets and headings, the RESULTAT values equal to the table's, dates as dates.
#include "core/results/workbook_reader.h"
#include "core/store/table.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using nimbel::test::Cell;
using nimbel::test::CliRun;
using nimbel::test::RunCli;
using nimbel::test::Sheet;

// Spreadsheet letter of a column counted from 0: 0 gives A, 6 gives G. One letter only, so col
// must stay within 0 to 25.
QString Column(int col)
{
    return QString(QChar('A' + col));
}

// Gives each test its own temporary folder with a base and a parameter file. The file is closed
// when SetUp returns, before a command reads it. Tests must import the sample themselves before a
// study can run.
class ResultsWorkbook : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(root.file("base")));
        QFile params(root.file("params.ini"));
        ASSERT_TRUE(params.open(QIODevice::WriteOnly));
        params.write("[Parameters]\nNbdiv=3\nPrecision=0\nWetland_type=0\nCustomPer=80\n");
    }
    // The options shared by every command of a test, so that import and study work on the same
    // base and data. The language is fixed because headings and messages are compared in English.
    QStringList Global() const
    {
        return { "--base", root.file("base"), "--data", root.file("data"), "--params",
            root.file("params.ini"), "--lang", "en" };
    }
    nimbel::test::TempDir root;
};

// One run gives three accounts of the same study: the JSON summary on the standard output, the
// tables left by --keep and the workbook. The workbook is compared with the other two, so few
// expected figures are written here and the test follows the sample.
TEST_F(ResultsWorkbook, HoldsTheStudyItsResultatRowsTheDailySeriesAndTheRanking)
{
    ASSERT_EQ(RunCli(Global() << "import" << NIMBEL_SAMPLE_WORKBOOK).code, 0);
    const QString xlsx = root.file("out/results.xlsx");
    // The folder has to be there first: the other test shows the command ending with status 1 when
    // it is missing.
    ASSERT_TRUE(QDir().mkpath(root.file("out")));
    const CliRun run = RunCli(Global() << "--json"
                                       << "study"
                                       << "--yes"
                                       << "--keep" << root.file("keep") << "--xlsx" << xlsx);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // The message is looked for on the error output, as the standard output carries the JSON
    // parsed below.
    EXPECT_TRUE(run.err.contains("Results workbook: " + QDir::toNativeSeparators(xlsx)))
        << run.err.toStdString();
    const QJsonObject summary = QJsonDocument::fromJson(run.out).object();

    const QJsonObject book = nimbel::test::ReadWorkbook(xlsx);
    QStringList names;
    for (const QJsonValue& sheet : book["sheets"].toArray())
        names << sheet.toObject()["name"].toString();
    // Comparing whole lists also holds the order of the sheets and lets no extra one in.
    EXPECT_EQ(names,
        QStringList(
            { "Study", "Smallest area", "NH4-N", "COD", "TSS", "NO3-N", "Daily series", "Ranking Table" }));

    // Study: the series facts, dates as dates, the windows beside them.
    const QJsonObject study = Sheet(book, "Study");
    EXPECT_EQ(study["freeze"].toString(), "A2");
    const QJsonObject cells = study["cells"].toObject();
    std::map<QString, QJsonObject> byName;
    // The rows are read until the first one without a cell in column A, and each label of column A
    // is paired with its cell in column B.
    for (int row = 2; cells.contains("A" + QString::number(row)); ++row)
        byName[cells["A" + QString::number(row)].toObject()["value"].toString()]
            = cells["B" + QString::number(row)].toObject();
    // A label that is not in the sheet gives an empty object here, which reads as 0 or as an empty
    // text and so differs from a real value.
    EXPECT_EQ(byName["Time step (tstep)"]["value"].toDouble(), summary["tstep"].toDouble());
    EXPECT_EQ(
        byName["Time step of the series as logged"]["value"].toDouble(), summary["tstep_logged"].toDouble());
    EXPECT_EQ(byName["Drought days"]["value"].toDouble(), summary["Drought_days"].toDouble());
    EXPECT_EQ(byName["Selected year, first day"]["type"].toString(), "date");
    EXPECT_EQ(
        byName["Selected year, first day"]["value"].toString(), summary["SelectedYearStart"].toString());
    EXPECT_EQ(byName["Selected year, last day"]["value"].toString(), summary["SelectedYearEnd"].toString());
    EXPECT_EQ(byName["Available land"]["value"].toDouble(), 500);
    // What the reference series of an applicability test is made from, an own-dataset study never
    // reads: none of it is listed.
    for (const char* unread :
        { "Land use", "Imperviousness", "Catchment area", "Population equivalent", "Overflow threshold" })
        EXPECT_EQ(byName.count(unread), 0u) << unread;
    // Window 0 is on row 2, under the headings, and window 4 on row 6. The size is asserted first
    // because the loop indexes the array.
    const QJsonArray windows = summary["HighestLoadWindows"].toArray();
    ASSERT_EQ(windows.size(), 5);
    for (int w = 0; w < 5; ++w) {
        const QString row = QString::number(w + 2);
        EXPECT_EQ(Cell(study, "E" + row)["type"].toString(), "date");
        EXPECT_EQ(Cell(study, "E" + row)["value"].toString(), windows[w].toObject()["Begin"].toString());
        EXPECT_EQ(Cell(study, "G" + row)["value"].toDouble(), windows[w].toObject()["Load"].toDouble());
    }

    // Each pollutant sheet: RESULTAT's rows of that pollutant, in the table's key order, equal to
    // the kept table's values; the percentiles of the events beside them.
    nimbel::store::Table resultat(nullptr, root.file("keep/RESULTAT.DBF"));
    resultat.Open();
    // The sheets list their rows in the order of this index; in another order the row by row
    // comparison below would pair different runs.
    resultat.setIndexOrder("PK");
    const std::pair<const char*, const char*> pollutants[]
        = { { "TKN", "NH4-N" }, { "COD", "COD" }, { "TSS", "TSS" }, { "NO3", "NO3-N" } };
    // The shortcutting of each area, as every chart draws it: from the NH4-N run of material 1.
    std::map<int, double> shortCircuit;
    // The scope is a key prefix, the pollutant code followed by the material on two digits:
    // "TKN01" keeps material 1, while the bare "TKN" used further down keeps them all.
    resultat.SetScope("TKN01", "TKN01");
    for (resultat.First(); !resultat.Eof(); resultat.Next())
        shortCircuit[static_cast<int>(resultat.AsInteger("SUR"))] = resultat.AsFloat("PSC");
    // The scope is lifted before the table is walked for another pollutant.
    resultat.ClearScope();
    // At least one area must have some shortcutting, otherwise the comparisons of column G would
    // only set zeros against zeros.
    ASSERT_GT(std::max_element(shortCircuit.begin(), shortCircuit.end(),
                  [](const auto& a, const auto& b) { return a.second < b.second; })
                  ->second,
        0);
    int compared = 0;
    for (const auto& [code, name] : pollutants) {
        const QJsonObject sheet = Sheet(book, name);
        EXPECT_EQ(sheet["freeze"].toString(), "A2");
        const QStringList heads
            = { "Material", "Material name", "Net filter area (m2)", "Outflow concentration (mg/L)",
                  "Flux (g/h)", "Hydraulic load (m)", "% SC: share of outflow steps with shortcutting (%)" };
        // The seven headings fill A1 to G1, each in bold.
        for (int c = 0; c < heads.size(); ++c) {
            EXPECT_EQ(Cell(sheet, Column(c) + "1")["value"].toString(), heads[c]);
            EXPECT_TRUE(Cell(sheet, Column(c) + "1")["bold"].toBool());
        }
        // The events' percentiles stand apart, from column L on. The 80 % in the headings matches
        // the CustomPer=80 written by SetUp.
        EXPECT_EQ(Cell(sheet, "L1")["value"].toString(), "Event concentration 100 % (mg/L)");
        EXPECT_EQ(Cell(sheet, "N1")["value"].toString(), "Event concentration 80 % (mg/L)");
        EXPECT_EQ(Cell(sheet, "Q1")["value"].toString(), "Event flux 80 % (g/h)");
        EXPECT_EQ(Cell(sheet, "L2")["type"].toString(), "number");
        int row = 2;
        resultat.SetScope(code, code);
        // The table and the sheet advance together, from row 2 under the headings. After the loop,
        // row is the first one past the data.
        for (resultat.First(); !resultat.Eof(); resultat.Next(), ++row) {
            const QString r = QString::number(row);
            EXPECT_EQ(Cell(sheet, "A" + r)["value"].toDouble(), resultat.AsFloat("MAT")) << code << row;
            EXPECT_EQ(Cell(sheet, "C" + r)["value"].toDouble(), resultat.AsFloat("SUR")) << code << row;
            // Exact equality is meant: a cell has to hold the number of the table, not one rounded
            // for display.
            EXPECT_EQ(Cell(sheet, "D" + r)["value"].toDouble(), resultat.AsFloat("CONC")) << code << row;
            EXPECT_EQ(Cell(sheet, "E" + r)["value"].toDouble(), resultat.AsFloat("FLUX")) << code << row;
            EXPECT_EQ(Cell(sheet, "F" + r)["value"].toDouble(), resultat.AsFloat("LOAD")) << code << row;
            // COD and TSS runs count no shortcutting (their PSC is 0); the water of a filter is the
            // same for every material, so the nitrogen runs count what the NH4-N run of material 1 does.
            EXPECT_EQ(Cell(sheet, "G" + r)["value"].toDouble(),
                shortCircuit.at(static_cast<int>(resultat.AsInteger("SUR"))))
                << code << row;
            // code is a plain char pointer, so one side is made a std::string to compare the text
            // and not the addresses.
            if (code == std::string("TKN") || code == std::string("NO3")) {
                EXPECT_EQ(resultat.AsFloat("PSC"), Cell(sheet, "G" + r)["value"].toDouble()) << code << row;
            } else {
                EXPECT_EQ(resultat.AsFloat("PSC"), 0) << code << row;
            }
            EXPECT_EQ(Cell(sheet, "D" + r)["type"].toString(), "number");
            ++compared;
        }
        resultat.ClearScope();
        // Still at 2, no run was found for this pollutant and nothing was compared.
        EXPECT_GT(row, 2) << code;
        // The row after the last one of the table must be empty, so a sheet with rows too many
        // fails as well.
        EXPECT_FALSE(sheet["cells"].toObject().contains("A" + QString::number(row))) << code;
    }
    // The four pollutants together must account for every row of the summary, so a row under some
    // other code would show here.
    EXPECT_EQ(compared, summary["RESULTAT"].toArray().size());

    // The answer, as the summary gives it.
    const QJsonObject answer = Sheet(book, "Smallest area");
    EXPECT_EQ(
        Cell(answer, "C1")["value"].toString(), "From (m2): every larger area studied meets every threshold");
    const QJsonObject smallest = summary["smallest_area"].toObject();
    // Material m is on row m + 1, so materials 1 to 4 take rows 2 to 5.
    for (int m = 1; m <= 4; ++m) {
        const QString r = QString::number(m + 1);
        const QJsonObject expected = smallest[QString::number(m)].toObject();
        EXPECT_EQ(Cell(answer, "A" + r)["value"].toDouble(), m);
        // An area that is not there (null) leaves its cell empty.
        EXPECT_EQ(Cell(answer, "C" + r)["value"].toDouble(-1), expected["safe"].toDouble(-1)) << m;
        // The default of -1 makes an empty cell equal to a null in the summary, yet different from
        // an area of 0.
        EXPECT_EQ(Cell(answer, "E" + r)["value"].toDouble(-1), expected["grid"].toDouble(-1)) << m;
        // This column holds how many areas fail above the answer, not the areas themselves.
        EXPECT_EQ(Cell(answer, "F" + r)["value"].toDouble(), expected["fails_above"].toArray().size()) << m;
        EXPECT_TRUE(
            Cell(answer, "I" + r)["value"].toString().startsWith(Cell(answer, "B" + r)["value"].toString()));
    }

    // The daily series: every day of the selected year, dates as dates.
    const QJsonObject daily = Sheet(book, "Daily series");
    EXPECT_EQ(Cell(daily, "A1")["value"].toString(), "Date");
    EXPECT_EQ(Cell(daily, "B1")["value"].toString(), "Inflow (m3)");
    EXPECT_EQ(Cell(daily, "A2")["type"].toString(), "date");
    EXPECT_EQ(Cell(daily, "A2")["value"].toString(), summary["SelectedYearStart"].toString());
    // Frozen at B2, the dates stay in view as well as the headings; the sheets frozen at A2 keep
    // only their heading row.
    EXPECT_EQ(daily["freeze"].toString(), "B2");

    const QJsonObject ranking = Sheet(book, "Ranking Table");
    EXPECT_EQ(Cell(ranking, "B1")["value"].toString(), "Beginning");
    EXPECT_EQ(Cell(ranking, "B2")["type"].toString(), "date");
    // The ranking starts with the same window as the summary's list, the first of
    // HighestLoadWindows.
    EXPECT_EQ(Cell(ranking, "B2")["value"].toString(), windows[0].toObject()["Begin"].toString());
    // "Falling in the selected year": the most loaded window begins within the year the study took.
    const QDate begin = QDate::fromString(windows[0].toObject()["Begin"].toString(), Qt::ISODate);
    // Both ends of the year count as within it. The texts are turned into dates first, so the
    // comparison is one of days.
    const bool inYear = begin >= QDate::fromString(summary["SelectedYearStart"].toString(), Qt::ISODate)
        && begin <= QDate::fromString(summary["SelectedYearEnd"].toString(), Qt::ISODate);
    // An invalid date sorts before every valid one and would quietly read as "No".
    ASSERT_TRUE(begin.isValid());
    EXPECT_EQ(Cell(ranking, "F2")["value"].toString(), inYear ? "Yes" : "No");
}

// The two refusals have different statuses: 2 for options that do not go together, 1 for a study
// that ran into a failure.
TEST_F(ResultsWorkbook, RefusedForAnApplicabilityTestAndReportedWhenItCannotBeWritten)
{
    const CliRun at = RunCli(Global() << "study"
                                      << "--mode"
                                      << "AT"
                                      << "--xlsx" << root.file("r.xlsx"));
    // Nothing has been imported yet, so the refusal comes from the options alone.
    EXPECT_EQ(at.code, 2);
    EXPECT_TRUE(at.err.contains("--xlsx")) << at.err.toStdString();

    ASSERT_EQ(RunCli(Global() << "import" << NIMBEL_SAMPLE_WORKBOOK).code, 0);
    // No step creates the folder "missing", so the workbook has nowhere to go.
    const QString nowhere = root.file("missing/r.xlsx");
    const CliRun failed = RunCli(Global() << "study"
                                          << "--yes"
                                          << "--xlsx" << nowhere);
    EXPECT_EQ(failed.code, 1);
    EXPECT_TRUE(failed.err.contains(QDir::toNativeSeparators(nowhere))) << failed.err.toStdString();
    // The failed command must not have left a file at that path.
    EXPECT_FALSE(QFile::exists(nowhere));
}

} // namespace
