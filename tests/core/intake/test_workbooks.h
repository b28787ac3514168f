#pragma once
// Workbooks the reader tests write: with libxlsxwriter as a spreadsheet program would (in a
// process of its own, see fixture_writer/), and by hand with QuaZip for the forms and faults
// libxlsxwriter never writes (1904 dates, error cells, zip bombs, a workbook without a worksheet).

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTime>
#include <gtest/gtest.h>
#include <quazip.h>
#include <quazipfile.h>

#include <functional>
#include <map>

namespace nimbel::test {

// A workbook with one worksheet, written by libxlsxwriter when closed. Rows are worksheet rows
// (1 is the first), columns letters' numbers (0 is "A"). Date cells carry the format
// "dd/mm/yyyy", time cells "hh:mm:ss".
class TestWorkbook {
public:
    explicit TestWorkbook(const QString& path, bool inlineStrings = false)
        : path_(path)
    {
        if (inlineStrings)
            lines_ << QStringLiteral("inline");
    }
    ~TestWorkbook() { Close(); }
    TestWorkbook(const TestWorkbook&) = delete;
    TestWorkbook& operator=(const TestWorkbook&) = delete;

    static double Serial(const QDate& date) { return static_cast<double>(QDate(1899, 12, 30).daysTo(date)); }
    static double DayFraction(const QTime& time) { return time.msecsSinceStartOfDay() / 86400000.0; }

    void Text(int row, int col, const char* text) { Add("s", row, col, QString::fromUtf8(text)); }
    void Number(int row, int col, double value) { Add("n", row, col, Digits(value)); }
    void Date(int row, int col, const QDate& date) { Add("d", row, col, Digits(Serial(date))); }
    void Time(int row, int col, const QTime& time) { Add("t", row, col, Digits(DayFraction(time))); }
    void DateTime(int row, int col, const QDate& date, const QTime& time)
    {
        Add("dt", row, col, Digits(Serial(date) + DayFraction(time)));
    }
    void Boolean(int row, int col, bool value) { Add("b", row, col, value ? "1" : "0"); }
    void Formula(int row, int col, const char* formula, double cached)
    {
        Add("f", row, col, QString::fromUtf8(formula) + QLatin1Char('\t') + Digits(cached));
    }
    void FormulaText(int row, int col, const char* formula, const char* cached)
    {
        Add("fs", row, col, QString::fromUtf8(formula) + QLatin1Char('\t') + QString::fromUtf8(cached));
    }

    // One series row in the import's column order: date, time, inflow, COD, NH4-N, TSS, NO3.
    void SeriesRow(int row, const QDate& date, const QTime& time, double inflow, double cod = 0,
        double tkn = 0, double tss = 0, double no3 = 0)
    {
        Date(row, 0, date);
        Time(row, 1, time);
        const double values[] = { inflow, cod, tkn, tss, no3 };
        for (int k = 0; k < 5; ++k)
            Number(row, 2 + k, values[k]);
    }

    void Header()
    {
        const char* names[] = { "Date", "Time", "Inflow", "COD", "NH4-N", "TSS", "NO3" };
        for (int k = 0; k < 7; ++k)
            Text(1, k, names[k]);
    }

    void Close()
    {
        if (closed_)
            return;
        closed_ = true;
        const QString cells = path_ + QStringLiteral(".cells");
        {
            QFile file(cells);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write((lines_.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        }
        QFile::remove(path_);
        QProcess writer;
        writer.start(QStringLiteral(NIMBEL_XLSX_FIXTURE_WRITER), { cells, path_ });
        ASSERT_TRUE(writer.waitForFinished(60000));
        ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        QFile::remove(cells);
    }

private:
    static QString Digits(double value) { return QString::number(value, 'g', 17); }
    void Add(const char* kind, int row, int col, const QString& value)
    {
        lines_ << QStringLiteral("%1\t%2\t%3\t%4").arg(QLatin1String(kind)).arg(row).arg(col).arg(value);
    }

    QString path_;
    QStringList lines_;
    bool closed_ = false;
};

using ZipParts = std::map<QString, QByteArray>;

inline void WriteZip(const QString& path, const ZipParts& parts)
{
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto& [name, bytes] : parts) {
        QuaZipFile file(&zip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
    }
    zip.close();
    ASSERT_EQ(zip.getZipError(), 0);
}

inline ZipParts ReadZip(const QString& path)
{
    ZipParts parts;
    QuaZip zip(path);
    EXPECT_TRUE(zip.open(QuaZip::mdUnzip));
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        parts[zip.getCurrentFileName()] = file.readAll();
    }
    return parts;
}

// Rewrites one part of a workbook written by TestWorkbook.
inline void EditPart(
    const QString& path, const QString& part, const std::function<QByteArray(QByteArray)>& edit)
{
    ZipParts parts = ReadZip(path);
    ASSERT_TRUE(parts.count(part)) << part.toStdString();
    parts[part] = edit(parts[part]);
    QFile::remove(path);
    WriteZip(path, parts);
}

// The parts of a smallest workbook around a worksheet's <sheetData> content, with one date style
// (index 1) and one time style (index 2).
// With `sharedStrings`, the <si> items of a shared strings part.
inline ZipParts HandMadeWorkbook(
    const QByteArray& sheetData, const QByteArray& workbookPr = {}, const QByteArray& sharedStrings = {})
{
    ZipParts parts;
    parts["[Content_Types].xml"] = "<?xml version=\"1.0\"?><Types "
                                   "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    parts["_rels/.rels"]
        = "<?xml version=\"1.0\"?><Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"xl/workbook.xml\"/></Relationships>";
    parts["xl/workbook.xml"]
        = "<?xml version=\"1.0\"?><workbook "
          "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        + workbookPr + "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    parts["xl/_rels/workbook.xml.rels"]
        = "<?xml version=\"1.0\"?><Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
          "Target=\"worksheets/sheet1.xml\"/>"
          "<Relationship Id=\"rId2\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
          "Target=\"styles.xml\"/>"
          "<Relationship Id=\"rId3\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
          "Target=\"sharedStrings.xml\"/></Relationships>";
    if (!sharedStrings.isEmpty())
        parts["xl/sharedStrings.xml"] = "<?xml version=\"1.0\"?><sst "
                                        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            + sharedStrings + "</sst>";
    parts["xl/styles.xml"]
        = "<?xml version=\"1.0\"?><styleSheet "
          "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
          "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"d/m/yyyy;@\"/></numFmts>"
          "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
          "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"21\"/></cellXfs>"
          "</styleSheet>";
    parts["xl/worksheets/sheet1.xml"] = "<?xml version=\"1.0\"?><worksheet "
                                        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                        "<sheetData>"
        + sheetData + "</sheetData></worksheet>";
    return parts;
}

} // namespace nimbel::test
