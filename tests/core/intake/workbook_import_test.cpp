// The workbook import on workbooks written here: what reaches IMPORT.DBF, read with the user's
// formats, and how the import stops on a cell or a file it cannot read.
#include "core/app/settings_file.h"
#include "core/exceptions.h"
#include "core/intake/series_steps.h"
#include "core/intake/workbook_import.h"
#include "series_fixtures.h"
#include "support/killed_midway.h"
#include "test_workbooks.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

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

    int Import(const app::ProgramFormat& user = app::ProgramFormat::Program(), int firstRow = 2,
        Language langue = Language::English)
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
    QString ImportError(
        const app::ProgramFormat& user = app::ProgramFormat::Program(), Language langue = Language::English)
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
        { "8:5:7", "08:05:07" },
    };
    // One row per workbook: times that fall on no common step are no series.
    for (const bool inlineStrings : { false, true }) {
        for (const auto& [typed, stored] : cases) {
            {
                TestWorkbook book(Book(), inlineStrings);
                book.Header();
                book.Date(2, 0, kDay);
                book.Text(2, 1, typed);
                book.Number(2, 2, 1);
            }
            ASSERT_EQ(Import(EnglishUser()), 1);
            EXPECT_EQ(Rows(tables.import)[0].time, stored)
                << typed << (inlineStrings ? " inline" : " shared");
        }
    }
}

TEST_F(WorkbookImport, ReadsTextDatesAndNumbersWithTheUsersSeparators)
{
    {
        TestWorkbook book(Book());
        book.Header();
        book.Text(2, 0, " 29/02/2024 ");
        book.Text(2, 1, "23:54:00");
        book.Text(2, 2, "0.25");
        book.Number(2, 3, 2.5); // a number cell does not depend on the user's separators
        book.Text(3, 0, "1/3/2024");
        book.Text(3, 1, "00:00:00");
        book.Text(3, 2, "1.5");
        book.Text(3, 3, "1,234.75");
        book.Text(4, 0, "2024-03-01"); // year-month-day, as loggers write it, whatever the user's
        book.Text(4, 1, "00:06:00");
        book.Text(4, 2, "2");
    }
    Import(EnglishUser());
    std::vector<ImportRow> rows = Rows(tables.import);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].date, QDate(2024, 2, 29));
    EXPECT_EQ(rows[0].inflow, 0.25);
    EXPECT_EQ(rows[0].cod, 2.5);
    EXPECT_EQ(rows[1].date, kDay);
    EXPECT_EQ(rows[1].inflow, 1.5);
    EXPECT_EQ(rows[1].cod, 1234.75);
    EXPECT_EQ(rows[2].date, kDay);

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

    // A server or container under the C locale, whose short date has blanks between its parts:
    // the typed date reads with "/".
    {
        TestWorkbook book(Book());
        book.Header();
        book.Text(2, 0, "02/03/2021");
        book.Text(2, 1, "10:00:00");
        book.Text(2, 2, "1.5");
    }
    Import(app::ProgramFormat::FromLocale(QLocale::c()));
    rows = Rows(tables.import);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].date, QDate(2021, 3, 2));
    EXPECT_EQ(rows[0].inflow, 1.5);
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

// Every refusal names the cell or the rows to change, in the user's language, and leaves the
// series imported before whole: the new one would have replaced it only once read to its end.
TEST_F(WorkbookImport, RefusesABadWorkbookAndKeepsTheSeriesImportedBefore)
{
    struct Case {
        std::function<void(TestWorkbook&)> write; // over rows 2 to 6, each an hour apart
        const char* english;
        const char* french;
        app::ProgramFormat user = app::ProgramFormat::Program();
    };
    const std::string longText = std::string(32000, '7') + "x"; // near the longest text a cell holds
    const std::vector<Case> cases {
        { [](TestWorkbook& b) { b.Text(5, 2, "1,5 m3"); }, "Cell C5: '1,5 m3' is not a number",
            "Cellule C5 : '1,5 m3' n'est pas un nombre" },
        // A grouping character stands between groups of three digits, or the text is refused.
        { [](TestWorkbook& b) { b.Text(5, 2, "2,3"); }, "Cell C5: '2,3' is not a number",
            "Cellule C5 : '2,3' n'est pas un nombre", EnglishUser() },
        { [](TestWorkbook& b) { b.Text(5, 3, "12,34.5"); }, "Cell D5: '12,34.5' is not a number",
            "Cellule D5 : '12,34.5' n'est pas un nombre", EnglishUser() },
        { [](TestWorkbook& b) { b.Text(5, 0, "2024-02-30"); }, "Cell A5: '2024-02-30' is not a date",
            "Cellule A5 : '2024-02-30' n'est pas une date" },
        { [](TestWorkbook& b) { b.Text(5, 0, "24-03-01"); }, "Cell A5: '24-03-01' is not a date",
            "Cellule A5 : '24-03-01' n'est pas une date" },
        { [](TestWorkbook& b) { b.Text(5, 0, "01/03/24"); }, "Cell A5: '01/03/24' is not a date",
            "Cellule A5 : '01/03/24' n'est pas une date" },
        { [](TestWorkbook& b) { b.Text(5, 1, "x:30:00 PM"); },
            "Cell B5: the hour 'x' before the AM/PM marker",
            "Cellule B5 : l'heure 'x' devant l'indication AM/PM" },
        { [](TestWorkbook& b) { b.Text(5, 1, "noon"); }, "Cell B5: 'noon' is not a time of day",
            "Cellule B5 : 'noon' n'est pas une heure de la journée" },
        { [](TestWorkbook& b) { b.Text(5, 1, "99:99:99"); }, "Cell B5: '99:99:99' is not a time of day",
            "Cellule B5 : '99:99:99' n'est pas une heure de la journée" },
        { [](TestWorkbook& b) { b.Text(5, 1, "1400"); }, "Cell B5: '1400' is not a time of day",
            "Cellule B5 : '1400' n'est pas une heure de la journée" },
        { [](TestWorkbook& b) { b.Number(5, 1, 1400); }, "Cell B5: the number 1400 is not a time of day",
            "Cellule B5 : le nombre 1400 n'est pas une heure de la journée" },
        { [](TestWorkbook& b) { b.Text(5, 0, " "); }, "Cell A5: the date is missing",
            "Cellule A5 : la date est absente" },
        { [](TestWorkbook& b) { b.Number(5, 0, 60); }, "Cell A5: the number 60 is not a date",
            "Cellule A5 : le nombre 60 n'est pas une date" },
        { [](TestWorkbook& b) { b.Number(5, 6, 1e15); }, "Cell G5: the value cannot be stored",
            "Cellule G5 : la valeur ne peut pas être enregistrée" },
        { [](TestWorkbook& b) { b.Number(5, 2, -1); }, "Cell C5: the value -1 is negative",
            "Cellule C5 : la valeur -1 est négative" },
        { [](TestWorkbook& b) { b.Number(5, 4, -0.5); }, "Cell E5: the value -0,5 is negative",
            "Cellule E5 : la valeur -0,5 est négative" },
        { [](TestWorkbook& b) { b.SeriesRow(5, kDay, QTime(4, 0), 5); },
            "Row 5 repeats the date and time of row 4 (01/03/2024 04:00:00)",
            "La ligne 5 reprend la date et l'heure de la ligne 4 (01/03/2024 04:00:00)" },
        // A value of any length is quoted by its first 40 characters.
        { [&](TestWorkbook& b) { b.Text(5, 2, longText.c_str()); },
            "Cell C5: '7777777777777777777777777777777777777777...' is not a number",
            "Cellule C5 : '7777777777777777777777777777777777777777...' n'est pas un nombre" },
    };
    for (const Case& c : cases) {
        {
            TestWorkbook book(Book());
            book.Header();
            for (int row = 2; row <= 6; ++row)
                book.SeriesRow(row, kDay, QTime(row, 0), row);
            c.write(book);
        }
        for (const Language langue : { Language::English, Language::French }) {
            tables.AddImport(QDate(2020, 1, 1), QStringLiteral("00:00:00"), 42); // the earlier series
            const QString message = ImportError<EConvertError>(c.user, langue);
            EXPECT_TRUE(
                message.startsWith(QString::fromUtf8(langue == Language::English ? c.english : c.french)))
                << message.toStdString();
            EXPECT_LT(message.size(), 200);
            tables.import.Close();
            tables.import.Open();
            const std::vector<ImportRow> rows = Rows(tables.import);
            ASSERT_EQ(rows.size(), 1u) << c.english;
            EXPECT_EQ(rows[0].inflow, 42);
            tables.import.Zap();
        }
    }

    // A worksheet with no data row from the first data row on is refused the same way.
    {
        TestWorkbook book(Book());
        book.Header();
    }
    tables.AddImport(QDate(2020, 1, 1), QStringLiteral("00:00:00"), 42);
    EXPECT_EQ(ImportError<EConvertError>(),
        "The workbook series.xlsx: no data row found from row 2. The series "
        "imported before is kept.");
    EXPECT_EQ(tables.import.RecordCount(), 1u);
}

// Workbooks no spreadsheet program writes, made by hand: stored values that are not numbers in
// the file format's own form, and a cell with two values.
TEST_F(WorkbookImport, RefusesNumberCellsWhoseStoredValueIsDamaged)
{
    const QByteArray head
        = "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>45352</v></c><c r=\"B2\" s=\"2\"><v>0.25</v></c>";
    const std::vector<std::pair<QByteArray, const char*>> cases {
        { head + "<c r=\"C2\"><v>1,2,3</v></c></row>",
            "Cell C2: the stored value '1,2,3' is not a number as a workbook writes one" },
        { head + "<c r=\"C2\"><v>inf</v></c></row>", "Cell C2: the stored value 'inf' is not a number" },
        { head + "<c r=\"C2\"><v>1e999</v></c></row>", "Cell C2: the stored value '1e999' is not a number" },
    };
    for (const auto& [sheet, expected] : cases) {
        QFile::remove(Book());
        test::WriteZip(Book(), test::HandMadeWorkbook(sheet));
        const QString message = ImportError<EConvertError>(app::ProgramFormat::Program(), Language::English);
        EXPECT_TRUE(message.startsWith(QLatin1String(expected))) << message.toStdString();
    }
    QFile::remove(Book());
    test::WriteZip(Book(), test::HandMadeWorkbook(head + "<c r=\"C2\"><v>2.3</v><v>99</v></c></row>"));
    const QString message = ImportError<EInOutError>(app::ProgramFormat::Program(), Language::English);
    EXPECT_TRUE(message.contains(QLatin1String("cell C2 holds more than one value")))
        << message.toStdString();
}

// Without a styles part nothing marks a time cell as one: a fraction of a day still reads as the
// time it stands for.
TEST_F(WorkbookImport, ReadsTimesOfAWorkbookWithoutStyles)
{
    test::ZipParts parts
        = test::HandMadeWorkbook("<row r=\"1\"><c r=\"A1\"><v>45352</v></c>"
                                 "<c r=\"B1\"><v>0.00416666666666667</v></c><c r=\"C1\"><v>2</v></c></row>"
                                 "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>01/03/2024</t></is></c>"
                                 "<c r=\"B2\"><v>0.5</v></c></row>");
    parts.erase(QStringLiteral("xl/styles.xml"));
    test::WriteZip(Book(), parts);
    EXPECT_EQ(Import(app::ProgramFormat::Program(), 1), 2);
    const std::vector<ImportRow> rows = Rows(tables.import);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].time, "00:06:00");
    EXPECT_EQ(rows[1].time, "12:00:00");
}

// The series' step is checked over every row at import: a stray row is refused with both rows
// named, gaps are counted with the longest, steps of a fraction of a minute are refused, and a
// daily series is a series. The series imported before stays whenever one is refused.
TEST_F(WorkbookImport, TheTimeStepIsRegularOverEveryRowAndGapsAreCounted)
{
    const QDateTime start(kDay, QTime(0, 0));
    const auto everySixMinutes = [&](int rows) {
        std::vector<QDateTime> at;
        for (int i = 0; i < rows; ++i)
            at.push_back(start.addSecs(i * 360));
        return at;
    };
    struct Case {
        const char* name;
        std::vector<QDateTime> rows; // in sheet order, from row 2
        const char* refusal; // empty: imported
        std::int64_t step; // s
        int gaps;
        std::int64_t longestGap; // s
    };
    std::vector<QDateTime> stray = everySixMinutes(20);
    stray.insert(stray.begin() + 1, start.addSecs(180)); // 00:03 between 00:00 and 00:06
    std::vector<QDateTime> hole = everySixMinutes(20);
    for (QDateTime& t : hole)
        t = t >= start.addSecs(600) ? t.addDays(30) : t; // from 00:12, thirty days later
    hole.push_back(hole.back().addSecs(3 * 360)); // and two rows missing at the end
    std::vector<QDateTime> sixAndAHalf;
    for (int i = 0; i < 20; ++i)
        sixAndAHalf.push_back(start.addSecs(i * 390));
    std::vector<QDateTime> daily;
    for (int i = 0; i < 20; ++i)
        daily.push_back(start.addDays(i));
    const Case cases[] = {
        { "a stray row", stray,
            "Row 3 (01/03/2024 00:03:00) is off the time step of the series (6 min): it comes 3 min after "
            "row 2 "
            "(01/03/2024 00:00:00).",
            0, 0, 0 },
        { "6 min 30 s", sixAndAHalf,
            "Rows 2 and 3 (01/03/2024 00:00:00 and 01/03/2024 00:06:30) are 6 min 30 s apart, as most rows "
            "of the "
            "series are: the time step of a series must be a whole number of minutes, one day at most",
            0, 0, 0 },
        { "a thirty-day hole", hole, "", 360, 2, 30 * 86400 },
        { "daily rows", daily, "", 86400, 0, 0 },
    };
    for (const Case& c : cases) {
        {
            TestWorkbook book(Book());
            book.Header();
            for (std::size_t i = 0; i < c.rows.size(); ++i)
                book.SeriesRow(static_cast<int>(i) + 2, c.rows[i].date(), c.rows[i].time(), 1);
        }
        tables.AddImport(QDate(2020, 1, 1), QStringLiteral("00:00:00"), 42); // a series before
        const std::uint32_t before = tables.import.RecordCount();
        WorkbookImportSettings settings;
        settings.fileName = Book();
        settings.langue = Language::English;
        SeriesSteps steps;
        if (*c.refusal != 0) {
            try {
                ImportWorkbook(tables.import, settings, progress, &steps);
                ADD_FAILURE() << c.name << " was imported";
            } catch (const EConvertError& e) {
                EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.refusal)))
                    << c.name << ": " << e.message().toStdString();
            }
            EXPECT_EQ(tables.import.RecordCount(), before) << c.name;
            continue;
        }
        EXPECT_EQ(ImportWorkbook(tables.import, settings, progress, &steps), static_cast<int>(c.rows.size()))
            << c.name;
        EXPECT_EQ(steps.stepSeconds, c.step) << c.name;
        EXPECT_EQ(steps.gaps, c.gaps) << c.name;
        EXPECT_EQ(steps.longestGapSeconds, c.longestGap) << c.name;
    }
    const SeriesSteps gaps { 21, 360, 2, 30 * 86400 + 2 * 3600 + 360, 3, 4 };
    EXPECT_EQ(SeriesStepsText(gaps, Language::English),
        "time step 6 min, 2 gap(s) without rows, the longest 30 d 2 h 6 min (between rows 3 and 4)");
    EXPECT_EQ(SeriesStepsText(gaps, Language::French),
        QString::fromUtf8("pas de temps 6 min, 2 lacune(s) sans lignes, la plus longue de 30 j 2 h 6 min "
                          "(entre les lignes 3 et 4)"));
}

// The program killed halfway through an import: the series imported before is found whole, with
// its index, and the next import goes through.
TEST_F(WorkbookImport, AnImportKilledHalfwayLeavesTheSeriesBefore)
{
    {
        TestWorkbook book(Book());
        book.Header();
        for (int row = 2; row <= 2001; ++row)
            book.SeriesRow(row, kDay.addDays(row / 240), QTime(0, 0).addSecs(row % 240 * 360), 1);
    }
    for (int n = 0; n < 3; ++n)
        tables.AddImport(QDate(2020, 1, 1).addDays(n), QStringLiteral("00:00:00"), 42);
    tables.import.Close();

    // The child imports and stops at half the rows, where it tells the parent, which kills it.
    class HalfwayStop final : public Progress {
    public:
        explicit HalfwayStop(int fd)
            : fd_(fd)
        {
        }
        void SetRange(int, int) override { }
        void SetInfo(const QString&) override { }
        void SetPosition(int position) override
        {
            if (position < 50)
                return;
            test::HaltHere(fd_);
        }

    private:
        int fd_;
    };
    ASSERT_NO_FATAL_FAILURE(test::KillMidway([&](int halfway) {
        tables.import.Open();
        HalfwayStop stop(halfway);
        WorkbookImportSettings s;
        s.fileName = Book();
        try {
            ImportWorkbook(tables.import, s, stop);
        } catch (...) {
        }
    }));

    tables.import.Open();
    tables.import.setIndexOrder(QStringLiteral("PK"));
    const std::vector<ImportRow> rows = Rows(tables.import);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].date, QDate(2020, 1, 3));
    EXPECT_EQ(rows[2].inflow, 42);
    tables.import.setIndexOrder(QStringLiteral("PK"));
    EXPECT_TRUE(tables.import.Seek(QStringLiteral("2020010200:00:00")));
    EXPECT_EQ(Import(), 2000);
}

// IMPORT.DBF holds the volume of each time step: an inflow given as a rate becomes that volume
// with the series' own step, found from its first two rows in date and time order (the sheet
// below lists them backwards). 6-minute rows in m3/h give exactly a tenth of the same numbers
// read as volumes per step.
TEST_F(WorkbookImport, AnInflowRateBecomesTheVolumeOfEachStep)
{
    const double rates[] = { 12.5, 3.25, 0, 40 }; // in the sheet's order, last step first
    struct Case {
        InflowUnit unit;
        int minutes; // time step of the rows
        std::array<double, 4> volumes; // m3 per step, as stored
    };
    const Case cases[] = {
        { InflowUnit::PerStep, 6, { 12.5, 3.25, 0, 40 } },
        { InflowUnit::CubicMetresPerHour, 6, { 1.25, 0.325, 0, 4 } },
        { InflowUnit::CubicMetresPerHour, 60, { 12.5, 3.25, 0, 40 } },
        { InflowUnit::LitresPerSecond, 6, { 4.5, 1.17, 0, 14.4 } }, // 1 l/s = 3.6 m3/h
        { InflowUnit::LitresPerSecond, 60, { 45, 11.7, 0, 144 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(InflowUnitKey(c.unit).toStdString() + " " + std::to_string(c.minutes));
        {
            TestWorkbook book(Book());
            book.Header();
            for (int i = 0; i < 4; ++i)
                book.SeriesRow(2 + i, kDay, QTime(0, 0).addSecs((3 - i) * c.minutes * 60), rates[i], 80, 5);
        }
        WorkbookImportSettings s;
        s.fileName = Book();
        s.langue = Language::English;
        s.inflowUnit = c.unit;
        ASSERT_EQ(ImportWorkbook(tables.import, s, progress), 4);
        const std::vector<ImportRow> rows = Rows(tables.import);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(rows[i].inflow, c.volumes[i]) << i;
            EXPECT_EQ(rows[i].cod, 80); // the concentrations stay as they are
        }
    }

    // The page's choice is kept in the settings file; a word that is not a unit reads as per step.
    app::SettingsFile settings(tables.dir.file("nimbel.ini"));
    EXPECT_EQ(ReadInflowUnit(settings, "CN_HOST"), InflowUnit::PerStep);
    WriteInflowUnit(settings, "CN_HOST", InflowUnit::LitresPerSecond);
    settings.Save();
    EXPECT_EQ(ReadInflowUnit(app::SettingsFile(tables.dir.file("nimbel.ini")), "CN_HOST"),
        InflowUnit::LitresPerSecond);
    settings.WriteString("CN_HOST", "Inflow_unit", "gallons");
    EXPECT_EQ(ReadInflowUnit(settings, "CN_HOST"), InflowUnit::PerStep);
}

// A rate needs the series' time step; refused, as when the import is cancelled between rows, the
// series imported before stays whole.
TEST_F(WorkbookImport, ARateWithoutATimeStepIsRefusedAndACancelKeepsTheSeriesBefore)
{
    {
        TestWorkbook book(Book());
        book.Header();
        book.SeriesRow(2, kDay, QTime(0, 0), 1);
        book.SeriesRow(3, kDay, QTime(0, 6), 1);
    }
    EXPECT_EQ(Import(), 2);
    {
        TestWorkbook book(Book());
        book.Header();
        book.SeriesRow(2, kDay, QTime(0, 0), 1);
    }
    WorkbookImportSettings s;
    s.fileName = Book();
    s.langue = Language::English;
    s.inflowUnit = InflowUnit::LitresPerSecond;
    try {
        ImportWorkbook(tables.import, s, progress);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.message().contains(
            "The inflow is read in l/s, and turning it into the volume of each time step needs the "
            "series' time step, which takes two rows at least: the worksheet gave 1."))
            << e.message().toStdString();
    }
    EXPECT_EQ(tables.import.RecordCount(), 2u); // no rate left standing as a volume

    // A cancel between rows: no half series.
    {
        TestWorkbook book(Book());
        book.Header();
        for (int row = 2; row <= 50; ++row)
            book.SeriesRow(row, kDay, QTime(0, 0).addSecs(row * 360), 1);
    }
    progress.RequestCancel();
    EXPECT_THROW(Import(), EAbort);
    EXPECT_EQ(tables.import.RecordCount(), 2u);
    tables.import.Close();
    tables.import.Open();
    EXPECT_EQ(tables.import.RecordCount(), 2u);
}

TEST_F(WorkbookImport, ReportsProgressAndClearsTheInformationLine)
{
    {
        TestWorkbook book(Book());
        book.Header();
        for (int row = 2; row <= 401; ++row)
            book.SeriesRow(row, kDay.addDays(row / 240), QTime(0, 0).addSecs(row % 240 * 360), 1);
    }
    EXPECT_EQ(Import(EnglishUser(), 2, Language::French), 400);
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
