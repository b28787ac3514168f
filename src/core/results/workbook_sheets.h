#pragma once
// Worksheets as the results workbook holds them: headings, texts, numbers with their display
// format and dates, in cells counted from 0, with the column widths fitted to what they show.
// `WorkbookScript` turns them into the description that nimbel-xlsx-writer reads.

#include <QByteArray>
#include <QDate>
#include <QString>

#include <map>
#include <vector>

namespace nimbel::results {

struct WorkbookCell {
    enum class Kind { Header, Text, Number, Date } kind = Kind::Text;
    int row = 0;
    int col = 0;
    QString text; // Header, Text
    double number = 0; // Number
    QString format; // Number: an Excel number format ("0.000"), empty for General
    QDate date; // Date
};

class WorkbookSheet {
public:
    explicit WorkbookSheet(QString name);

    void Header(int row, int col, const QString& text);
    void Text(int row, int col, const QString& text);
    // A value that is not finite leaves the cell empty.
    void Number(int row, int col, double value, const QString& format = QString());
    void Date(int row, int col, const QDate& date); // shown dd/mm/yyyy; an invalid date leaves the cell empty
    // Rows above `rows` and columns left of `cols` stay in view.
    void Freeze(int rows, int cols = 0);

    const QString& name() const { return name_; }
    const std::vector<WorkbookCell>& cells() const { return cells_; }
    int freezeRows() const { return freezeRows_; }
    int freezeCols() const { return freezeCols_; }
    // Characters: the widest value of the column, headings counted up to the width they wrap at.
    std::map<int, double> ColumnWidths() const;

private:
    void Fit(int col, int characters);

    QString name_;
    std::vector<WorkbookCell> cells_;
    std::map<int, int> widest_;
    int freezeRows_ = 0;
    int freezeCols_ = 0;
};

// Number formats of the results workbook: as many decimals as the quantity is entered or
// computed with.
inline const QString kWholeFormat = QStringLiteral("0");
inline const QString kTwoDecimals = QStringLiteral("0.00");
inline const QString kThreeDecimals = QStringLiteral("0.000");
inline const QString kSixDecimals = QStringLiteral("0.000000");

// Headings along the first row of `sheet`, from column `col` on.
void HeaderRow(WorkbookSheet& sheet, int col, const std::vector<QString>& texts);

// The text nimbel-xlsx-writer reads (format in src/xlsx_writer/workbook_script.h).
QByteArray WorkbookScript(const std::vector<WorkbookSheet>& sheets);

} // namespace nimbel::results
