// Worksheets written through nimbel-xlsx-writer and read back by openpyxl: numbers stay numbers
// to the last bit, dates are dates, headings are bold above a frozen row, columns fit, and a
// workbook that cannot be written says why and leaves the earlier file alone.
#include "core/exceptions.h"
#include "core/results/workbook_sheets.h"
#include "core/results/workbook_writer.h"
#include "support/temp_dir.h"
#include "workbook_reader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>
#include <limits>

namespace nimbel::results {
namespace {

using test::Cell;

// Rows and columns count from 0, so Number(1, 1) lands in B2. The first sheet makes seven calls
// that place a cell, but the infinity in B4 and the invalid date in B5 are to leave nothing, which
// gives the five cells counted after reading back.
std::vector<WorkbookSheet> TwoSheets()
{
    WorkbookSheet study(QStringLiteral("Étude"));
    study.Header(0, 0, QStringLiteral("Quantity"));
    study.Header(0, 1, QStringLiteral("Value"));
    study.Text(1, 0, QStringLiteral("Tab\tand\nline, back\\slash"));
    study.Number(1, 1, 1234.567891, QStringLiteral("0.000"));
    study.Date(2, 1, QDate(2020, 2, 29));
    study.Number(3, 1, std::numeric_limits<double>::infinity());
    study.Date(4, 1, QDate());
    // One frozen row: the reader reports it as "A2", the first cell that still scrolls.
    study.Freeze(1);
    WorkbookSheet second(QStringLiteral("NH4-N"));
    second.Header(0, 2, QStringLiteral("Outflow concentration (mg/L)"));
    second.Number(1, 2, 123456.789012, QStringLiteral("0.000000"));
    return { study, second };
}

// A file that does not open gives empty bytes, so comparing with "earlier" also fails when the
// file has gone.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WorkbookWriter, WhatOpenpyxlReadsBack)
{
    test::TempDir dir;
    const QString path = dir.file("results.xlsx");
    WriteWorkbook(TwoSheets(), path, QStringLiteral(NIMBEL_XLSX_WRITER), Language::English);

    const QJsonObject book = test::ReadWorkbook(path);
    const QJsonArray sheets = book.value("sheets").toArray();
    ASSERT_EQ(sheets.size(), 2);
    const QJsonObject study = sheets[0].toObject();
    EXPECT_EQ(study.value("name").toString(), QStringLiteral("Étude"));
    EXPECT_EQ(study.value("freeze").toString(), QStringLiteral("A2"));
    EXPECT_TRUE(Cell(study, "A1").value("bold").toBool());
    EXPECT_EQ(Cell(study, "A2").value("value").toString(), QStringLiteral("Tab\tand\nline, back\\slash"));
    EXPECT_EQ(Cell(study, "B2").value("type").toString(), QStringLiteral("number"));
    // A value as a table field holds it (six decimals) comes back as the same double.
    EXPECT_EQ(Cell(study, "B2").value("value").toDouble(), 1234.567891);
    // The stored value keeps its six decimals while the format shows three: 1234.567891 must not
    // have been rounded to 1234.568 on the way.
    EXPECT_EQ(Cell(study, "B2").value("format").toString(), QStringLiteral("0.000"));
    EXPECT_EQ(Cell(study, "B3").value("type").toString(), QStringLiteral("date"));
    EXPECT_EQ(Cell(study, "B3").value("value").toString(), QStringLiteral("2020-02-29"));
    // An infinite number and an invalid date leave their cells empty.
    EXPECT_EQ(study.value("cells").toObject().size(), 5);
    // The text column is as wide as its longest value; the heading of the other sheet wraps.
    const double textWidth = study.value("widths").toObject().value("A").toDouble();
    // The text in A2 has 24 characters, counting the tab and the line break. The bounds leave room
    // for a margin but not for a fixed wide column.
    EXPECT_GE(textWidth, 23);
    EXPECT_LT(textWidth, 30);
    const QJsonObject second = sheets[1].toObject();
    EXPECT_EQ(Cell(second, "C2").value("value").toDouble(), 123456.789012);
    // The heading has 28 characters, so a column under 22 cannot hold it on one line, while 16
    // still leaves room for the 13 characters of 123456.789012.
    EXPECT_LT(second.value("widths").toObject().value("C").toDouble(), 22);
    EXPECT_GE(second.value("widths").toObject().value("C").toDouble(), 16);

    // Written again over the file: replaced whole, nothing left beside it.
    WriteWorkbook({ TwoSheets()[1] }, path, QStringLiteral(NIMBEL_XLSX_WRITER), Language::English);
    EXPECT_EQ(test::ReadWorkbook(path).value("sheets").toArray().size(), 1);
    // Hidden files are listed too, so a temporary file whose name begins with a dot would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "results.xlsx" });
}

TEST(WorkbookWriter, FailuresNameTheFileAndKeepTheEarlierOne)
{
    test::TempDir dir;
    const QString path = dir.file("kept.xlsx");
    {
        // The inner block closes the file, which puts its bytes on disk before the first attempt
        // to write over it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier");
    }
    // One refused write: what is passed to WriteWorkbook, and a part of the message it must give
    // in that language.
    struct Case {
        std::vector<WorkbookSheet> sheets;
        QString file;
        QString writer;
        Language langue;
        QString expected;
    };
    // In order: a writer path where no file stands, an empty writer path, a target in a folder
    // that does not exist, a sheet name with brackets, and a workbook without sheets. In the last
    // one the French sentence carries the detail "no sheet" in English.
    const Case cases[] = {
        { TwoSheets(), path, dir.file("no-writer"), Language::English, "nimbel-xlsx-writer is missing" },
        { TwoSheets(), path, QString(), Language::French, "nimbel-xlsx-writer est absent" },
        { TwoSheets(), dir.file("missing/r.xlsx"), NIMBEL_XLSX_WRITER, Language::English,
            "does not exist or cannot be written" },
        { { WorkbookSheet("a[b]") }, path, NIMBEL_XLSX_WRITER, Language::English,
            "the sheet name 'a[b]' is not allowed" },
        { {}, path, NIMBEL_XLSX_WRITER, Language::French, "n'a pas pu être écrit : no sheet" },
    };
    for (const Case& c : cases) {
        try {
            WriteWorkbook(c.sheets, c.file, c.writer, c.langue);
            // Reached only when the write did not throw. The failure is recorded and the loop goes
            // on to the other cases.
            ADD_FAILURE() << "written: " << c.expected.toStdString();
        } catch (const EInOutError& e) {
            // The message shows the path with the platform's separators, so the expected path is
            // converted the same way.
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(c.file))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.expected)) << e.message().toStdString();
        }
    }
    EXPECT_EQ(Contents(path), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "kept.xlsx" });
}

TEST(WorkbookWriter, FoundBesideTheProgramThenWhereTheInstallationPutsIt)
{
    test::TempDir root;
    ASSERT_TRUE(QDir().mkpath(root.file("usr/bin")));
    ASSERT_TRUE(QDir().mkpath(root.file("usr/libexec/nimbel")));
    const QString installed = root.file("usr/libexec/nimbel/nimbel-xlsx-writer");
    // The real program is copied, since the lookup passes over a file that cannot be run.
    ASSERT_TRUE(QFile::copy(QStringLiteral(NIMBEL_XLSX_WRITER), installed));
    // Nothing stands in usr/bin yet, so the search must go on to ../libexec/nimbel. Once a copy is
    // put beside the program, that one wins.
    EXPECT_EQ(FindXlsxWriter(root.file("usr/bin")), installed);
    const QString beside = root.file("usr/bin/nimbel-xlsx-writer");
    ASSERT_TRUE(QFile::copy(QStringLiteral(NIMBEL_XLSX_WRITER), beside));
    EXPECT_EQ(FindXlsxWriter(root.file("usr/bin")), beside);
    // A file that cannot run is not taken.
    QFile::setPermissions(beside, QFileDevice::ReadOwner);
    // Both copies lose their execute permission: with only the first one changed, the search could
    // still answer with the installed one.
    QFile::setPermissions(installed, QFileDevice::ReadOwner);
    EXPECT_EQ(FindXlsxWriter(root.file("usr/bin")), QString());
}

} // namespace
} // namespace nimbel::results
