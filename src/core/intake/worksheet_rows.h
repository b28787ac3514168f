#pragma once
// The rows of a workbook's first worksheet, read as a stream: for each row element, the cells of
// the columns asked for, with their stored type and whether their style shows a date or a time.
// Cells of other columns are passed over without being kept. Formula cells give their cached
// result.

#include "core/intake/number_formats.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

namespace nimbel::intake {

class XlsxWorkbook;
class SheetXmlScanner;

// BadNumber: a number cell whose stored value is not a number as the format writes one (a
// damaged or hand-made file); its text is the stored value.
enum class CellKind { Empty, Number, Text, Boolean, Error, IsoDate, BadNumber };

struct SheetCell {
    CellKind kind = CellKind::Empty;
    double number = 0; // Number, and Boolean as 1 or 0
    QString text; // Text; Error: its code ("#DIV/0!"); IsoDate: "2024-03-01T14:00:00"
    NumberFormatKind format = NumberFormatKind::General;
};

// Column number (0 for "A") of the letters that begin `reference` ("C" or "C1207"), or -1 when
// they are not letters A to XFD.
int ColumnNumber(QStringView reference);
QString ColumnLetters(int column); // 0 -> "A", 26 -> "AA"

class WorksheetRows {
public:
    // `columns`: zero-based column numbers, in the order their cells are wanted.
    WorksheetRows(XlsxWorkbook& workbook, std::vector<int> columns);
    ~WorksheetRows();

    // Moves to the next row element; false after the last. Throws XlsxFault.
    bool Next();
    int rowNumber() const { return row_; } // 1 for the first worksheet row
    const std::vector<SheetCell>& cells() const { return cells_; } // in the order of `columns`

    int lastRow() const { return lastRow_; } // last row the sheet declares; 0 when it does not
    double fractionRead() const; // 0 to 1, share of the part read so far

private:
    bool ReadUntilRow();
    void ReadCell();
    void ReadInlineString(SheetCell& cell);
    void SetValue(SheetCell& cell, std::string_view type, std::string_view value) const;

    XlsxWorkbook& workbook_;
    std::vector<int> slotOfColumn_; // column -> index in cells_, -1 when not wanted
    std::unique_ptr<QIODevice> device_;
    std::unique_ptr<SheetXmlScanner> xml_;
    std::string value_; // bytes of the current cell's <v>
    qint64 partSize_ = 0;
    std::vector<SheetCell> cells_;
    int row_ = 0;
    int column_ = -1; // last cell's column in the current row
    int lastRow_ = 0;
    bool ended_ = false;
};

} // namespace nimbel::intake
