// The workbook reader on packages made by hand: the XML forms other spreadsheet programs write,
// the 1904 date system, and files that are not workbooks or would never end expanding.
#include "core/exceptions.h"
#include "core/intake/workbook_import.h"
#include "series_fixtures.h"
#include "test_workbooks.h"

#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::intake;
using nimbel::test::TestWorkbook;

namespace {

class WorkbookPackage : public ::testing::Test {
protected:
    QString Book() const { return tables.dir.file(QStringLiteral("series.xlsx")); }

    int Import(const XlsxLimits& limits = {})
    {
        WorkbookImportSettings s;
        s.fileName = Book();
        s.langue = Language::English;
        s.limits = limits;
        return ImportWorkbook(tables.import, s, progress);
    }

    QString ImportError(const XlsxLimits& limits = {})
    {
        try {
            Import(limits);
        } catch (const EInOutError& e) {
            return e.message();
        }
        ADD_FAILURE() << "the import raised no EInOutError";
        return {};
    }

    // A series row already in IMPORT.DBF from an earlier import.
    void EarlierImport() { tables.AddImport(QDate(2020, 1, 1), QStringLiteral("00:00:00"), 1); }

    test::SeriesTables tables;
    test::RecordingProgress progress;
};

TEST_F(WorkbookPackage, ReadsTheFormsOtherProgramsWrite)
{
    // Row 1 a header; rows without "r" follow on; a cell without "r" takes the next column; an
    // inline rich text with a phonetic run; a cached error value outside the mapped columns;
    // an ISO date cell; style 1 is a custom date format, style 2 the built-in time format 21.
    const QByteArray sheet = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Date</t></is></c></row>
<row><c s="1"><v>45352</v></c><c s="2"><v>0.3125</v></c><c><v>1.5</v></c><c r="H2" t="e"><f>1/0</f><v>#DIV/0!</v></c></row>
<row r="4"><c r="A4" t="d"><v>2024-03-02T00:00:00</v></c><c r="B4" t="inlineStr"><is><r><t xml:space="preserve"> 7:</t></r><r><t>30</t></r><rPh><t>x</t></rPh></is></c><c r="C4"><f>C2*2</f><v>3</v></c></row>)";
    test::WriteZip(Book(), test::HandMadeWorkbook(sheet));
    ASSERT_EQ(Import(), 2);
    tables.import.setIndexOrder({});
    tables.import.First();
    EXPECT_EQ(tables.import.AsDate("DATEMES"), QDate(2024, 3, 1));
    EXPECT_EQ(tables.import.AsString("TIMEMES"), "07:30:00"); // a daily series
    EXPECT_EQ(tables.import.AsFloat("INFLOW"), 1.5);
    tables.import.Next();
    EXPECT_EQ(tables.import.AsDate("DATEMES"), QDate(2024, 3, 2));
    EXPECT_EQ(tables.import.AsString("TIMEMES"), "07:30:00");
    EXPECT_EQ(tables.import.AsFloat("INFLOW"), 3);
}

TEST_F(WorkbookPackage, ReadsSharedStringsWithRichTextAndReferences)
{
    // Rich text runs joined, the phonetic reading left out, a character reference resolved.
    const QByteArray strings
        = "<si><t>Date</t></si>"
          "<si><r><t xml:space=\"preserve\">1</t></r><r><rPr><b/></rPr><t>/3/2024</t></r>"
          "<rPh sb=\"0\" eb=\"1\"><t>x</t></rPh></si>"
          "<si><t>1&#x2c;5</t></si><si><t>10:00</t></si>";
    const QByteArray sheet = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                             "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" t=\"s\"><v>3</v></c>"
                             "<c r=\"C2\" t=\"s\"><v>2</v></c></row>";
    test::WriteZip(Book(), test::HandMadeWorkbook(sheet, {}, strings));
    ASSERT_EQ(Import(), 1);
    tables.import.First();
    EXPECT_EQ(tables.import.AsDate("DATEMES"), QDate(2024, 3, 1));
    EXPECT_EQ(tables.import.AsString("TIMEMES"), "10:00:00");
    EXPECT_EQ(
        tables.import.AsFloat("INFLOW"), 1.5); // the program's decimal comma stands in for the user's here
}

TEST_F(WorkbookPackage, DayNumbersFollowTheWorkbooksDateSystem)
{
    const QByteArray sheet
        = R"(<row r="2"><c r="A2" s="1"><v>45352</v></c><c r="B2" s="2"><v>0.5</v></c></row>)";
    test::WriteZip(Book(), test::HandMadeWorkbook(sheet, R"(<workbookPr date1904="1"/>)"));
    Import();
    tables.import.First();
    EXPECT_EQ(tables.import.AsDate("DATEMES"), QDate(2028, 3, 2)); // 4 years and a day later than in 1900
    EXPECT_EQ(tables.import.AsString("TIMEMES"), "12:00:00");

    // The same workbook from a spreadsheet program, turned to the 1904 system afterwards.
    {
        TestWorkbook book(Book());
        book.Date(2, 0, QDate(2024, 3, 1));
        book.Time(2, 1, QTime(12, 0));
        book.Number(2, 2, 1);
    }
    Import();
    tables.import.First();
    EXPECT_EQ(tables.import.AsDate("DATEMES"), QDate(2024, 3, 1));
    test::EditPart(Book(), QStringLiteral("xl/workbook.xml"),
        [](QByteArray xml) { return xml.replace("<workbookPr", "<workbookPr date1904=\"1\""); });
    Import();
    tables.import.First();
    EXPECT_EQ(tables.import.AsDate("DATEMES"), QDate(2028, 3, 2));
}

// A file that is not a workbook leaves the earlier series in place; a worksheet found damaged
// while it is read leaves what was read before the damage (here nothing).
TEST_F(WorkbookPackage, FilesThatAreNotWorkbooksAreRefused)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> write;
        const char* message;
    };
    const std::vector<Case> cases {
        { "text file",
            [](const QString& path) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("Date;Time;Inflow\n01/03/2024;00:00:00;1\n");
            },
            "The file series.xlsx is not an Excel workbook (.xlsx)." },
        { "empty file",
            [](const QString& path) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            },
            "The file series.xlsx is not an Excel workbook (.xlsx)." },
        { "zip of other things",
            [](const QString& path) {
                test::WriteZip(path, { { "notes.txt", "hello" } });
            },
            "The file series.xlsx is not an Excel workbook (.xlsx)." },
        { "chart sheet only",
            [](const QString& path) {
                test::ZipParts parts = test::HandMadeWorkbook({});
                parts["xl/_rels/workbook.xml.rels"].replace(
                    "relationships/worksheet", "relationships/chartsheet");
                test::WriteZip(path, parts);
            },
            "The workbook series.xlsx has no worksheet." },
        { "worksheet part missing",
            [](const QString& path) {
                test::ZipParts parts = test::HandMadeWorkbook({});
                parts.erase("xl/worksheets/sheet1.xml");
                test::WriteZip(path, parts);
            },
            "The workbook series.xlsx is damaged (xl/worksheets/sheet1.xml" },
        { "broken XML",
            [](const QString& path) {
                test::WriteZip(path, test::HandMadeWorkbook("<row r=\"2\"><c r=\"A2\"><v>1</c></row>"));
            },
            "The workbook series.xlsx is damaged (xl/worksheets/sheet1.xml: </c> closes no open element)." },
        { "shared string that does not exist",
            [](const QString& path) {
                test::WriteZip(
                    path, test::HandMadeWorkbook("<row r=\"2\"><c r=\"A2\" t=\"s\"><v>3</v></c></row>"));
            },
            "The workbook series.xlsx is damaged (xl/worksheets/sheet1.xml: cell A2 names shared string "
            "\"3\"" },
        { "entity definitions",
            [](const QString& path) {
                test::ZipParts parts = test::HandMadeWorkbook({});
                parts["xl/workbook.xml"]
                    = "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaa\">]><workbook/>";
                test::WriteZip(path, parts);
            },
            "The workbook series.xlsx is damaged (xl/workbook.xml: a document type definition is not "
            "allowed)." },
    };
    for (const Case& c : cases) {
        tables.import.Zap();
        EarlierImport();
        QFile::remove(Book());
        c.write(Book());
        const QString message = ImportError();
        EXPECT_TRUE(message.startsWith(QLatin1String(c.message))) << c.name << ": " << message.toStdString();
        // Damage found before or after the worksheet opened: the earlier series stays whole.
        EXPECT_EQ(tables.import.RecordCount(), 1u) << c.name;
    }
}

TEST_F(WorkbookPackage, AWorksheetThatExpandsBeyondTheCapIsRefusedWithoutHanging)
{
    // 8 MB of rows that deflate to a few kilobytes, against a cap of 1 MB.
    QByteArray rows;
    const QByteArray row = "<row><c r=\"Z1\" t=\"inlineStr\"><is><t>0</t></is></c></row>";
    while (rows.size() < 8 * 1024 * 1024)
        rows += row;
    test::WriteZip(Book(), test::HandMadeWorkbook(rows));
    ASSERT_LT(QFileInfo(Book()).size(), 200 * 1024);
    // How soon it is refused is measured by intake_bench; a hang meets the test's timeout.
    const QString message = ImportError({ .maxExpandedBytes = 1024 * 1024 });
    EXPECT_EQ(message, "The workbook series.xlsx expands beyond 1 MB once decompressed: it is not read.");

    // Elements nested without end are refused long before they reach the cap.
    QByteArray nested;
    for (int i = 0; i < 100000; ++i)
        nested += "<c>";
    test::WriteZip(Book(), test::HandMadeWorkbook("<row>" + nested));
    EXPECT_TRUE(ImportError().contains(QLatin1String("elements nest deeper than 64 levels")));
}

} // namespace
