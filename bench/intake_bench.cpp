// The series intake at the size of a leap year of 6-minute steps (87,840 rows): reading a
// workbook into IMPORT.DBF, loading a reference series file, and the daily series with the
// critical year (load window, wettest year, run boundaries, longest dry period, rotated copy);
// and how soon a workbook that expands beyond the cap is refused.
//
// The workbook is written here with QuaZip in the form libxlsxwriter gives it (dates and times as
// styled numbers, a header of inline strings): libxlsxwriter itself cannot share a process with
// QuaZip.
#include "core/app/run_log.h"
#include "core/exceptions.h"
#include "core/intake/critical_period.h"
#include "core/intake/daily_series.h"
#include "core/intake/reference_series.h"
#include "core/intake/workbook_import.h"
#include "core/progress.h"
#include "core/store/table.h"
#include "core/tables/table_layouts.h"
#include "core/tables/work_table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <quazip.h>
#include <quazipfile.h>

#include <cmath>

using namespace nimbel;

namespace {

// 2024 is a leap year, so 366 days of 240 steps run from 1 January to 31 December. The code below
// uses the literal 240 as the number of steps in a day, so a change of step length must reach
// those places too.
constexpr int kSteps = 366 * 240;
const QDate kFirstDay(2024, 1, 1);

// A year of storm water: a storm of a few hours every few days, heavier in autumn, none in a
// summer spell; concentrations with a first flush.
struct Step {
    double inflow; // m3 per step
    // The tkn value goes out under the ammonium headings: NH4-N in the workbook and NH4N_STORM in
    // the reference file.
    double cod, tkn, tss, no3; // mg/l
};

// The step depends on its index alone, so the workbook and the reference file hold the same storms
// and each run of the benchmarks reads the same data.
Step SeriesStep(int i)
{
    const int day = i / 240;
    const int minute = i % 240 * 6;
    // Day 188 has the last storm before the summer spell and day 216 the first after it, which
    // leaves days 189 to 215 wholly dry for the search of the longest dry period.
    const bool stormDay = day % 4 == 0 && !(day >= 190 && day < 215);
    // Storms begin at 10:00 and last 2 to 6 hours. Day 4 gives 2 + 4 = 6 hours, so it rains from
    // minute 600 up to, but not including, minute 960.
    const bool raining = stormDay && minute >= 600 && minute < 600 + 60 * (2 + day % 5);
    if (!raining)
        return { 0, 0, 0, 0, 0 };
    const double t = (minute - 600) / 60.0;
    // The inflow is half a sine wave over the storm, where the added 0.01 keeps the first step
    // above zero although its sine is 0. On day 4, three hours in, it is 5 * 1 + 0.01 = 5.01 m3.
    const double inflow = (1 + day % 7) * std::sin(3.14159 * t / (2 + day % 5)) + 0.01;
    // The factor falls from 2.5 at the start of the storm towards 1, so COD starts at 225 mg/l and
    // nears 90. NO3 has no first flush.
    const double flush = 1 + 1.5 * std::exp(-t);
    return { inflow, 90 * flush, 0.9 * flush, 120 * flush, 0.8 };
}

bool AddPart(QuaZip& zip, const QString& name, const QByteArray& bytes)
{
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
        return false;
    file.write(bytes);
    file.close();
    // The error is read after the close, because closing finishes the compressed entry and can
    // itself fail.
    return file.getZipError() == 0;
}

QByteArray Number(double value)
{
    // Seventeen significant digits bring any double back unchanged when it is read, which matters
    // for times such as 1/240 of a day.
    return QByteArray::number(value, 'g', 17);
}

void WritePackage(const QString& path, const QByteArray& sheet);

void WriteWorkbook(const QString& path)
{
    // The sheet is built whole in memory. Its dimension counts the header as well as the steps,
    // hence A1:G87841.
    QByteArray sheet
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
          "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><dimension ref=\"A1:G"
        + QByteArray::number(kSteps + 1) + "\"/><sheetData><row r=\"1\">";
    const char* header[] = { "Date", "Time", "Inflow", "COD", "NH4-N", "TSS", "NO3" };
    for (int k = 0; k < 7; ++k)
        sheet += QByteArray("<c r=\"") + char('A' + k) + "1\" t=\"inlineStr\"><is><t>" + header[k]
            + "</t></is></c>";
    sheet += "</row>";
    // Spreadsheets store a date as a count of days, and counting from 30 December 1899 gives the
    // usual serials: 1 January 2024 is 45292.
    const double firstSerial = static_cast<double>(QDate(1899, 12, 30).daysTo(kFirstDay));
    for (int i = 0; i < kSteps; ++i) {
        // Sheet rows count from 1 and the header takes the first, so step 0 is row 2 and the last
        // step row 87841.
        const QByteArray r = QByteArray::number(i + 2);
        const Step s = SeriesStep(i);
        // The integer division gives the whole day for the date cell, and the remainder gives the
        // fraction of a day for the time cell. Step 100 has 100 / 240 = 0.4167, which is 10:00.
        // The styles 1 and 2 make the two numbers a date and a time.
        sheet += "<row r=\"" + r + "\"><c r=\"A" + r + "\" s=\"1\"><v>" + Number(firstSerial + i / 240)
            + "</v></c><c r=\"B" + r + "\" s=\"2\"><v>" + Number((i % 240) / 240.0) + "</v></c>";
        const double values[] = { s.inflow, s.cod, s.tkn, s.tss, s.no3 };
        for (int k = 0; k < 5; ++k)
            sheet += QByteArray("<c r=\"") + char('C' + k) + r + "\"><v>" + Number(values[k]) + "</v></c>";
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    WritePackage(path, sheet);
}

// Writes the smallest set of parts that leads a reader to the sheet: the root relationships name
// the workbook, and the workbook's own relationships name the sheet and the styles. The sheet's
// bytes go in as given, so the cap benchmark can pass its own.
void WritePackage(const QString& path, const QByteArray& sheet)
{
    QuaZip zip(path);
    zip.open(QuaZip::mdCreate);
    AddPart(zip, "_rels/.rels",
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>");
    AddPart(zip, "xl/workbook.xml",
        "<?xml version=\"1.0\"?><workbook "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
        "name=\"Series\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // The rId1 here must match the r:id of the sheet in xl/workbook.xml, or the sheet cannot be
    // found.
    AddPart(zip, "xl/_rels/workbook.xml.rels",
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/></Relationships>");
    // A cell's s attribute is an index from 0 into cellXfs, so the order of the xf entries counts:
    // 1 is the date format and 2 the time format.
    AddPart(zip, "xl/styles.xml",
        "<?xml version=\"1.0\"?><styleSheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/><numFmt numFmtId=\"165\" "
        "formatCode=\"hh:mm:ss\"/></numFmts><cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\" "
        "applyNumberFormat=\"1\"/><xf numFmtId=\"165\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>");
    AddPart(zip, "xl/worksheets/sheet1.xml", sheet);
    // Closing writes the archive's central directory, without which the package cannot be opened.
    zip.close();
}

void WriteReferenceFile(const QString& path)
{
    QByteArray text = "N;DATE;TIME;RAIN_MM;Q_STORM_M3;TSS_STORM;COD_STORM;NH4N_STORM;NO3_STORM;AREA_HA;"
                      "IMPERVIOUSNESS;PE;Q_DRY_M3;TSS_DRY;COD_DRY;NH4N_DRY;NO3_DRY\n";
    for (int i = 0; i < kSteps; ++i) {
        const Step s = SeriesStep(i);
        const QDate day = kFirstDay.addDays(i / 240);
        const int minute = i % 240 * 6;
        // The fields follow the header's order, with TSS before COD, unlike the workbook. Step 100
        // gives 101;01/01/2024;10:00:00;0;0.0100;300.0;225.0;2.25;0.80 and then the constant
        // catchment and dry-weather fields.
        text += QByteArray::number(i + 1) + ';' + day.toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + ';'
            + QTime(minute / 60, minute % 60).toString(QStringLiteral("hh:mm:ss")).toLatin1() + ";0;"
            + QByteArray::number(s.inflow, 'f', 4) + ';' + QByteArray::number(s.tss, 'f', 1) + ';'
            + QByteArray::number(s.cod, 'f', 1) + ';' + QByteArray::number(s.tkn, 'f', 2) + ';'
            + QByteArray::number(s.no3, 'f', 2) + ";50;50;2000;1.25;600;800;66.67;0.67\n";
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
}

struct Folder {
    Folder()
    {
        tables::CreateWorkTable(
            import, dir.filePath(QStringLiteral("IMPORT.DBF")), tables::ImportLayout(), tables::ImportTags());
        tables::CreateWorkTable(mesJour, dir.filePath(QStringLiteral("MESJOUR.DBF")), tables::MesJourLayout(),
            tables::MesJourTags());
        tables::CreateWorkTable(
            mesure, dir.filePath(QStringLiteral("MESURE.DBF")), tables::MesureLayout(), {});
    }
    // The folder is declared before the tables, so it exists when the constructor creates them and
    // is deleted only after they are destroyed.
    QTemporaryDir dir;
    store::Table import;
    store::Table mesJour;
    store::Table mesure;
};

void ReadWorkbookIntoImport(benchmark::State& state)
{
    Folder folder;
    const QString book = folder.dir.filePath(QStringLiteral("series.xlsx"));
    // The workbook is written before the loop, so its making is not timed.
    WriteWorkbook(book);
    intake::WorkbookImportSettings settings;
    settings.fileName = book;
    NoProgress progress;
    int rows = 0;
    for (auto _ : state)
        rows = intake::ImportWorkbook(folder.import, settings, progress);
    // An import that stopped early would show a time that looks too good, so a short count turns
    // the result into an error.
    if (rows != kSteps)
        state.SkipWithError("not every row was read");
    state.SetItemsProcessed(state.iterations() * rows);
}

void LoadOneReferenceFile(benchmark::State& state)
{
    Folder folder;
    const QString file = folder.dir.filePath(QStringLiteral("350.csv"));
    WriteReferenceFile(file);
    app::RunLog log;
    NoProgress progress;
    intake::StepContext context { log, progress };
    const intake::ReferenceSeriesSettings settings {
        .A_catch = 30, .PE = 1500, .Flow_ret = 20, .NetworkType = NetworkKind::CS
    };
    for (auto _ : state)
        intake::LoadReferenceSeries(folder.import, file, settings, context);
    // The table is shared by the iterations, so the count equals kSteps only if the last load was
    // whole and no rows of earlier loads remain.
    if (folder.import.RecordCount() != kSteps)
        state.SkipWithError("the file was not read whole");
    state.SetItemsProcessed(state.iterations() * kSteps);
}

void DailySeriesAndCriticalYear(benchmark::State& state)
{
    Folder folder;
    const QString file = folder.dir.filePath(QStringLiteral("350.csv"));
    WriteReferenceFile(file);
    app::RunLog log;
    NoProgress progress;
    intake::StepContext context { log, progress };
    // The series is loaded once, outside the timing; each iteration then starts again from the
    // same IMPORT.DBF.
    intake::LoadReferenceSeries(folder.import, file, { .A_catch = 50 }, context);
    QDate lastDry;
    for (auto _ : state) {
        double tstep = 0;
        int droughtDays = 0;
        // The daily rows come first, because the steps that choose the window and the year work on
        // MESJOUR.
        intake::BuildDailySeries(folder.import, folder.mesJour, tstep, droughtDays, context);
        intake::HighestLoadWindows ranking {};
        const QDate x
            = intake::SelectHighestLoadWindow(folder.mesJour, intake::kLoadWindowDays, ranking, context);
        QDate start = intake::SelectWettestYear(folder.mesJour, x, intake::kLoadWindowDays, context);
        QDate end = intake::YearWindowEnd(start);
        // The year is aligned before the dry period is sought and the series cropped, so both
        // steps are given the same start and end.
        intake::AlignPeriodToRuns(folder.mesJour, start, end, context);
        double longestDryPeriod = 0;
        lastDry = intake::FindLongestDryPeriod(folder.mesJour, start, end, longestDryPeriod, context);
        intake::CropCriticalYear(folder.import, folder.mesure, start, end, lastDry, context);
    }
    // An invalid date or an empty MESURE means that the chain found nothing to work on, and its
    // time would say nothing.
    if (!lastDry.isValid() || folder.mesure.RecordCount() == 0)
        state.SkipWithError("no critical year was found");
    state.SetItemsProcessed(state.iterations() * kSteps);
}

// A worksheet of 8 MB of rows that deflates to a few kilobytes, refused against a cap of 1 MB:
// the refusal comes once the cap is spent, not after the whole sheet was read.
void RefuseAWorksheetBeyondTheCap(benchmark::State& state)
{
    Folder folder;
    const QString book = folder.dir.filePath(QStringLiteral("bomb.xlsx"));
    QByteArray sheet = "<?xml version=\"1.0\"?><worksheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    const QByteArray row = "<row><c r=\"Z1\" t=\"inlineStr\"><is><t>0</t></is></c></row>";
    // The sheet ends at the first row that reaches 8 MB, eight times the cap. Identical rows are
    // what lets it deflate so far.
    while (sheet.size() < 8 * 1024 * 1024)
        sheet += row;
    WritePackage(book, sheet);
    intake::WorkbookImportSettings settings;
    settings.fileName = book;
    settings.limits.maxExpandedBytes = 1024 * 1024;
    NoProgress progress;
    bool refused = true;
    for (auto _ : state) {
        // The exception is the expected outcome here. One import that goes through sets refused to
        // false for good, and an exception of another type is not caught.
        try {
            intake::ImportWorkbook(folder.import, settings, progress);
            refused = false;
        } catch (const EInOutError&) {
        }
    }
    if (!refused)
        state.SkipWithError("the worksheet beyond the cap was read");
}

} // namespace

BENCHMARK(ReadWorkbookIntoImport)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(LoadOneReferenceFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DailySeriesAndCriticalYear)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RefuseAWorksheetBeyondTheCap)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
