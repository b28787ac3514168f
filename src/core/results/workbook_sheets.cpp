/*
 * Collects the cells of a worksheet and turns finished sheets into a script of tab-separated
 * lines. Header, Text, Number and Date each append a cell and pass its shown length to Fit, which
 * keeps the widest one per column. WorkbookScript then writes, sheet by sheet, the name, the
 * column widths, the frozen panes and the cells in the order they were added.
 */
#include "core/results/workbook_sheets.h"

#include <algorithm>
#include <cmath>

namespace nimbel::results {

namespace {

// A heading wraps: the column need not be wider than this to show it on a few lines.
constexpr int kHeaderWrapWidth = 18;
// Upper limit of a column in characters, padding included, so that a long sentence does not
// stretch its column without end.
constexpr int kMaxWidth = 60;

// Roughly what a spreadsheet shows of `value` in `format`.
int ShownLength(double value, const QString& format)
{
    if (format.isEmpty())
        return static_cast<int>(QString::number(value, 'g', 10).size());
    // Whatever follows the point counts as a decimal: "0.000" gives 3 and "0" gives 0, but a
    // suffix such as " %" would be counted too.
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : static_cast<int>(format.size() - point - 1);
    return static_cast<int>(QString::number(value, 'f', decimals).size());
}

QByteArray Escaped(const QString& text)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        // Tabs and line ends separate the fields and lines of the script, so they cannot stand in
        // a text. The backslash is doubled to keep a typed "\t" distinct from a real tab. Working
        // byte by byte is sound, as UTF-8 uses no ASCII byte inside a longer character.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

} // namespace

WorkbookSheet::WorkbookSheet(QString name)
    : name_(std::move(name))
{
}

void WorkbookSheet::Header(int row, int col, const QString& text)
{
    cells_.push_back({ WorkbookCell::Kind::Header, row, col, text, 0, {}, {} });
    int longestWord = 0;
    for (const QString& word : text.split(QLatin1Char(' ')))
        longestWord = std::max(longestWord, static_cast<int>(word.size()));
    // A heading of 30 characters whose longest word has 7 asks for 18, while a single word of 25
    // asks for 25, as it cannot wrap at a space.
    Fit(col, std::max(longestWord, std::min(static_cast<int>(text.size()), kHeaderWrapWidth)));
}

void WorkbookSheet::Text(int row, int col, const QString& text)
{
    cells_.push_back({ WorkbookCell::Kind::Text, row, col, text, 0, {}, {} });
    Fit(col, static_cast<int>(text.size()));
}

void WorkbookSheet::Number(int row, int col, double value, const QString& format)
{
    if (!std::isfinite(value))
        return; // a workbook has no infinite number: the cell stays empty
    cells_.push_back({ WorkbookCell::Kind::Number, row, col, {}, value, format, {} });
    Fit(col, ShownLength(value, format));
}

void WorkbookSheet::Date(int row, int col, const QDate& date)
{
    // Returns before Fit as well, so a skipped date does not widen the column.
    if (!date.isValid())
        return;
    cells_.push_back({ WorkbookCell::Kind::Date, row, col, {}, 0, {}, date });
    // The length of dd/mm/yyyy.
    Fit(col, 10);
}

void WorkbookSheet::Freeze(int rows, int cols)
{
    freezeRows_ = rows;
    freezeCols_ = cols;
}

void WorkbookSheet::Fit(int col, int characters)
{
    int& widest = widest_[col];
    widest = std::max(widest, characters);
}

std::map<int, double> WorkbookSheet::ColumnWidths() const
{
    std::map<int, double> widths;
    // Two characters of padding, then the limit: 10 gives 12, and 58 or more gives 60.
    for (const auto& [col, characters] : widest_)
        widths[col] = std::min(characters + 2, kMaxWidth);
    return widths;
}

QByteArray WorkbookScript(const std::vector<WorkbookSheet>& sheets)
{
    QByteArray script;
    const auto place
        = [](const WorkbookCell& c) { return QByteArray::number(c.row) + '\t' + QByteArray::number(c.col); };
    for (const WorkbookSheet& sheet : sheets) {
        script += "sheet\t" + Escaped(sheet.name()) + '\n';
        for (const auto& [col, width] : sheet.ColumnWidths())
            script += "column\t" + QByteArray::number(col) + '\t' + QByteArray::number(width) + '\n';
        if (sheet.freezeRows() > 0 || sheet.freezeCols() > 0)
            script += "freeze\t" + QByteArray::number(sheet.freezeRows()) + '\t'
                + QByteArray::number(sheet.freezeCols()) + '\n';
        // Cells are not merged by position: one written twice gives two lines.
        for (const WorkbookCell& c : sheet.cells()) {
            switch (c.kind) {
            case WorkbookCell::Kind::Header:
                script += "header\t" + place(c) + '\t' + Escaped(c.text) + '\n';
                break;
            case WorkbookCell::Kind::Text:
                script += "text\t" + place(c) + '\t' + Escaped(c.text) + '\n';
                break;
            case WorkbookCell::Kind::Number:
                // 17 significant digits pass the double on whole; the library keeps 16 of them,
                // which gives back every value of the tables (a few digits before six decimals).
                script += "number\t" + place(c) + '\t' + QByteArray::number(c.number, 'g', 17) + '\t'
                    + Escaped(c.format) + '\n';
                break;
            case WorkbookCell::Kind::Date:
                // The ISO form, yyyy-mm-dd, does not depend on the locale and is plain ASCII.
                script += "date\t" + place(c) + '\t' + c.date.toString(Qt::ISODate).toLatin1() + '\n';
                break;
            }
        }
    }
    return script;
}

void HeaderRow(WorkbookSheet& sheet, int col, const std::vector<QString>& texts)
{
    // `col` is a local copy, so a sheet can take several heading blocks in row 0, each from its
    // own column.
    for (const QString& text : texts)
        sheet.Header(0, col++, text);
}

} // namespace nimbel::results
