// The workbook import on workbooks written here: what reaches IMPORT.DBF, read with the user's
// formats, and how the import stops on a cell or a file it cannot read.
#include "core/exceptions.h"
#include "core/intake/workbook_import.h"
#include "series_fixtures.h"
#include "test_workbooks.h"

#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::intake;
using nimbel::test::TestWorkbook;

namespace {

const QDate kDay(2024, 3, 1);

struct ImportRow {
    QDate date;
    QString time;
    double inflow, cod, tkn, tss, no3;
};

std::vector<ImportRow> Rows(store::Table& t)
{
    std::vector<ImportRow> rows;
    t.setIndexOrder({}); // record order: the order rows were read in
    for (t.First(); !t.Eof(); t.Next())
        rows.push_back({ t.AsDate("DATEMES"), t.AsString("TIMEMES"), t.AsFloat("INFLOW"), t.AsFloat("COD"),
            t.AsFloat("TKN"), t.AsFloat("TSS"), t.AsFloat("NO3") });
    return rows;
}

// The user's formats of an English-speaking machine: decimal point, comma grouping, times with ":".
app::ProgramFormat EnglishUser()
{
    app::ProgramFormat f;
    f.DecimalSeparator = QLatin1Char('.');
    f.ThousandSeparator = QLatin1Char(',');
    return f;
}

class WorkbookImport : public ::testing::Test {
protected:
    QString Book() const { return tables.dir.file(QStringLiteral("series.xlsx")); }

    int Import(
        const app::ProgramFormat& user = app::ProgramFormat::Program(), int firstRow = 2, int langue = 1)
    {
        WorkbookImportSettings s;
        s.fileName = Book();
        s.firstRow = firstRow;
        s.userFormats = user;
        s.langue = langue;
        return ImportWorkbook(tables.import, s, progress);
    }

    // The message of the error the import raises; fails the test when there is none.
    template <class Error>
    QString ImportError(const app::ProgramFormat& user = app::ProgramFormat::Program(), int langue = 1)
    {
        try {
            Import(user, 2, langue);
        } catch (const Error& e) {
            return e.message();
        }
        ADD_FAILURE() << "the import raised no error";
        return {};
    }

    test::SeriesTables tables;
    test::RecordingProgress progress;
};

TEST_F(WorkbookImport, ReadsDateAndTimeCellsNumbersAndSkipsTheHeaderAndEmptyRows)
{
    {
        TestWorkbook book(Book());
        book.Header();
        book.SeriesRow(2, kDay, QTime(0, 0), 1.25, 80, 2.5, 120, 1);
        book.SeriesRow(3, kDay, QTime(0, 6), 0, 75.5, 2, 110.25, 0.5);
        // Row 4 is left empty; row 5 holds only a cell outside the mapped columns.
        book.Text(5, 9, "remark");
        book.SeriesRow(6, kDay, QTime(23, 54), 3.000001, 1, 2, 3, 4);
        book.DateTime(7, 0, kDay.addDays(1), QTime(0, 0)); // a date cell carrying a time of day
        book.DateTime(7, 1, kDay.addDays(1), QTime(14, 30, 0));
        book.Number(7, 2, 7);
    }
    EXPECT_EQ(Import(), 4);
    const std::vector<ImportRow> rows = Rows(tables.import);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].date, kDay);
    EXPECT_EQ(rows[0].time, "00:00:00");
    EXPECT_EQ(rows[0].inflow, 1.25);
    EXPECT_EQ(rows[0].cod, 80);
    EXPECT_EQ(rows[0].tkn, 2.5);
    EXPECT_EQ(rows[0].tss, 120);
    EXPECT_EQ(rows[0].no3, 1);
    EXPECT_EQ(rows[1].time, "00:06:00");
    EXPECT_EQ(rows[1].tss, 110.25);
    EXPECT_EQ(rows[2].time, "23:54:00");
    EXPECT_EQ(rows[2].inflow, 3.000001);
    EXPECT_EQ(rows[3].date, kDay.addDays(1));
    EXPECT_EQ(rows[3].time, "14:30:00");
    EXPECT_EQ(rows[3].inflow, 7);
    EXPECT_EQ(rows[3].cod, 0); // an empty number cell leaves a blank field, read as 0
}

TEST_F(WorkbookImport, FirstRowOneImportsFromTheTop)
{
    {
        TestWorkbook book(Book());
        book.SeriesRow(1, kDay, QTime(1, 0), 1);
        book.SeriesRow(2, kDay, QTime(2, 0), 2);
    }
    EXPECT_EQ(Import(app::ProgramFormat::Program(), 1), 2);
    EXPECT_EQ(Rows(tables.import)[0].time, "01:00:00");
}

// Times typed as text, in shared strings and in inline strings (a workbook written row by row).
TEST_F(WorkbookImport, NormalisesTimeTextsWithTheUsersSeparatorAndDayHalfMarkers)
{
    const std::vector<std::pair<const char*, const char*>> cases {
        { "14:00:00", "14:00:00" },
        { "2:00:00 PM", "14:00:00" },
        { "12:30:00 AM", "00:30:00" },
        { "12:30:00 PM", "12:30:00" },
        { "7:15", "07:15:00" },
        { "7:15 pm", "19:15:00" },
        { "  9:05:00  ", "09:05:00" },
        { "1400", "1400" },
        { "8:5:7", "08:05:07" },
    };
    for (const bool inlineStrings : { false, true }) {
        {
            TestWorkbook book(Book(), inlineStrings);
            book.Header();
            for (std::size_t i = 0; i < cases.size(); ++i) {
                const int row = static_cast<int>(i) + 2;
                book.Date(row, 0, kDay);
                book.Text(row, 1, cases[i].first);
                book.Number(row, 2, 1);
            }
        }
        ASSERT_EQ(Import(EnglishUser()), static_cast<int>(cases.size()));
        const std::vector<ImportRow> rows = Rows(tables.import);
        for (std::size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(rows[i].time, cases[i].second)
                << cases[i].first << (inlineStrings ? " inline" : " shared");
    }
}

TEST_F(WorkbookImport, ReadsTextDatesAndNumbersWithTheUsersSeparators)
{
    {
        TestWorkbook book(Book());
        book.Header();
        book.Text(2, 0, "1/3/2024");
        book.Text(2, 1, "10:00:00");
        book.Text(2, 2, "1.5");
        book.Text(2, 3, "1,234.75");
        book.Text(3, 0, " 29/02/2024 ");
        book.Text(3, 1, "10:06:00");
        book.Text(3, 2, "-0.25");
        book.Number(3, 3, 2.5); // a number cell does not depend on the user's separators
    }
    Import(EnglishUser());
    std::vector<ImportRow> rows = Rows(tables.import);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].date, kDay);
    EXPECT_EQ(rows[0].inflow, 1.5);
    EXPECT_EQ(rows[0].cod, 1234.75);
    EXPECT_EQ(rows[1].date, QDate(2024, 2, 29));
    EXPECT_EQ(rows[1].inflow, -0.25);
    EXPECT_EQ(rows[1].cod, 2.5);

    // A French machine: decimal comma, a blank (here a no-break space) between thousands, dates with ".".
    {
        TestWorkbook book(Book());
        book.Header();
        book.Text(2, 0, "01.03.2024");
        book.Text(2, 1, "10:00:00");
        book.Text(2, 2, "1,5");
        book.Text(2, 3,
            "1\xc2\xa0"
            "234,75");
    }
    app::ProgramFormat french;
    french.DateSeparator = QLatin1Char('.');
    french.ThousandSeparator = QChar(0x202F);
    Import(french);
    rows = Rows(tables.import);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].date, kDay);
    EXPECT_EQ(rows[0].inflow, 1.5);
    EXPECT_EQ(rows[0].cod, 1234.75);
}

TEST_F(WorkbookImport, TakesFormulaResultsAndTrueFalseValues)
{
    {
        TestWorkbook book(Book());
        book.Header();
        book.Formula(2, 0, "=DATE(2024,3,1)", TestWorkbook::Serial(kDay));
        book.FormulaText(2, 1, "=TEXT(A2,\"hh:mm:ss\")", "06:30:00");
        book.Formula(2, 2, "=1+0.5", 1.5);
        book.Boolean(2, 3, true);
        book.Boolean(2, 4, false);
    }
    Import();
    const std::vector<ImportRow> rows = Rows(tables.import);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].date, kDay);
    EXPECT_EQ(rows[0].time, "06:30:00");
    EXPECT_EQ(rows[0].inflow, 1.5);
    EXPECT_EQ(rows[0].cod, 1);
    EXPECT_EQ(rows[0].tkn, 0);
}

TEST_F(WorkbookImport, ColumnsAreTakenByTheirLetters)
{
    {
        TestWorkbook book(Book());
        book.Date(2, 27, kDay); // AB
        book.Text(2, 3, "08:00:00"); // D
        book.Number(2, 0, 4.5); // A
        book.Number(2, 2, 99); // C: not mapped
    }
    WorkbookImportSettings s;
    s.fileName = Book();
    s.mapping = ImportMapping(
        { .date = "ab", .time = "D", .inflow = "A", .cod = "E", .tkn = "F", .tss = "G", .no3 = "H" });
    ASSERT_EQ(ImportWorkbook(tables.import, s, progress), 1);
    const ImportRow row = Rows(tables.import)[0];
    EXPECT_EQ(row.date, kDay);
    EXPECT_EQ(row.time, "08:00:00");
    EXPECT_EQ(row.inflow, 4.5);
    EXPECT_EQ(row.cod, 0);

    s.mapping[2] = QStringLiteral("INFLOW=C1");
    EXPECT_THROW(ImportWorkbook(tables.import, s, progress), EConvertError);
    s.mapping[2] = QStringLiteral("FLOW=C");
    EXPECT_THROW(ImportWorkbook(tables.import, s, progress), EConvertError);
}

TEST_F(WorkbookImport, StopsAtTheFirstCellThatDoesNotConvertAndKeepsTheRowsBefore)
{
    struct Case {
        std::function<void(TestWorkbook&)> write; // row 5
        const char* english;
        const char* french;
    };
    const std::vector<Case> cases {
        { [](TestWorkbook& b) { b.Text(5, 2, "1,5 m3"); }, "Cell C5: '1,5 m3' is not a number",
            "Cellule C5 : '1,5 m3' n'est pas un nombre" },
        { [](TestWorkbook& b) { b.Text(5, 0, "2024-03-01"); }, "Cell A5: '2024-03-01' is not a date",
            "Cellule A5 : '2024-03-01' n'est pas une date" },
        { [](TestWorkbook& b) { b.Text(5, 0, "01/03/24"); }, "Cell A5: '01/03/24' is not a date",
            "Cellule A5 : '01/03/24' n'est pas une date" },
        { [](TestWorkbook& b) { b.Text(5, 1, "x:30:00 PM"); },
            "Cell B5: the hour 'x' before the AM/PM marker",
            "Cellule B5 : l'heure 'x' devant l'indication AM/PM" },
        { [](TestWorkbook& b) { b.Text(5, 1, "ten past two"); },
            "Cell B5: the time 'ten past two' is longer than 8",
            "Cellule B5 : l'heure 'ten past two' dépasse 8" },
        { [](TestWorkbook& b) { b.Text(5, 0, " "); }, "Cell A5: the date is missing",
            "Cellule A5 : la date est absente" },
        { [](TestWorkbook& b) { b.Number(5, 0, 60); }, "Cell A5: the number 60 is not a date",
            "Cellule A5 : le nombre 60 n'est pas une date" },
        { [](TestWorkbook& b) { b.Number(5, 6, 1e15); }, "Cell G5: the value cannot be stored",
            "Cellule G5 : la valeur ne peut pas être enregistrée" },
    };
    for (const Case& c : cases) {
        {
            TestWorkbook book(Book());
            book.Header();
            for (int row = 2; row <= 6; ++row)
                book.SeriesRow(row, kDay, QTime(row, 0), row);
            c.write(book);
        }
        for (const int langue : { 1, 0 }) {
            const QString message = ImportError<EConvertError>(app::ProgramFormat::Program(), langue);
            EXPECT_TRUE(message.startsWith(QString::fromUtf8(langue == 1 ? c.english : c.french)))
                << message.toStdString();
            // The rows before the cell are in the file, not only in the open table.
            tables.import.Close();
            tables.import.Open();
            const std::vector<ImportRow> rows = Rows(tables.import);
            ASSERT_EQ(rows.size(), 3u) << c.english;
            EXPECT_EQ(rows.back().time, "04:00:00");
        }
    }
}

TEST_F(WorkbookImport, ReportsProgressAndClearsTheInformationLine)
{
    {
        TestWorkbook book(Book());
        book.Header();
        for (int row = 2; row <= 401; ++row)
            book.SeriesRow(row, kDay.addDays(row / 240), QTime(0, 0).addSecs(row % 240 * 360), 1);
    }
    EXPECT_EQ(Import(EnglishUser(), 2, 0), 400);
    ASSERT_EQ(progress.ranges.size(), 1u);
    EXPECT_EQ(progress.ranges[0], std::make_pair(0, 100));
    ASSERT_EQ(progress.positions.size(), 100u); // each whole percent once, 0 to 99
    for (std::size_t i = 0; i < progress.positions.size(); ++i)
        EXPECT_EQ(progress.positions[i], static_cast<int>(i));
    EXPECT_EQ(progress.infos, QStringList({ "IMPORTATION EN COURS", "" }));

    progress = {};
    QFile::remove(Book());
    EXPECT_THROW(Import(), EInOutError);
    EXPECT_EQ(progress.infos, QStringList({ "IMPORT IN PROGRESS", "" }));
}

} // namespace
