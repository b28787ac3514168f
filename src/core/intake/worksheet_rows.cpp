/*
 * Walks the worksheet's XML once, front to back, and turns one row element at a time into a fixed
 * set of cell slots. The constructor maps the wanted columns to slots and opens the stream; Next
 * finds a row, empties the slots and passes its cells to ReadCell, which leaves the conversion of
 * stored values to SetValue. They share one forward scanner, so a method that enters an element
 * must consume it to its end tag. The slots are reused: a caller must take what it needs before
 * asking for the next row.
 */
#include "core/intake/worksheet_rows.h"

#include "core/intake/sheet_xml_scanner.h"
#include "core/intake/xlsx_workbook.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace nimbel::intake {

namespace {

constexpr int kMaxColumns = 16384; // A to XFD
constexpr int kMaxRows = 1048576;

// Leading digits of `text` as a row number; 0 when there are none or the number is too large.
int RowNumberOf(std::string_view text)
{
    // The loop stops once the value passes kMaxRows, so a long run of digits cannot overflow; the
    // result is then 0.
    long long value = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value <= kMaxRows; ++i)
        value = value * 10 + (text[i] - '0');
    return i == 0 || value > kMaxRows ? 0 : static_cast<int>(value);
}

int ColumnOfReference(std::string_view reference)
{
    // Letters count in base 26 with A as 1: "AB" gives 1 * 26 + 2 = 28, returned as column 27.
    int value = 0;
    std::size_t i = 0;
    for (; i < reference.size() && i < 4; ++i) {
        char c = reference[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            break;
        value = value * 26 + (c - 'A' + 1);
    }
    // XFD comes to 24 * 676 + 6 * 26 + 4 = 16384 and just passes; four letters come to 18279 or
    // more and fail. A digit may follow the letters, but a character from A upwards, such as an
    // underscore, may not.
    if (i == 0 || value > kMaxColumns || (i < reference.size() && reference[i] >= 'A'))
        return -1;
    return value - 1;
}

QString Utf8(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string_view TrimSpaces(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

int ColumnNumber(QStringView reference)
{
    const QByteArray latin = reference.left(8).toLatin1();
    return ColumnOfReference(std::string_view(latin.constData(), static_cast<std::size_t>(latin.size())));
}

QString ColumnLetters(int column)
{
    QString letters;
    // There is no zero digit, hence the n - 1: column 701 gives n = 702, then Z with n = 26, then
    // Z with n = 0, so "ZZ".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

// The columns must be 0 or more, as they index the map directly. A column listed twice fills only
// the later slot. The workbook must outlive this object, which streams from its package.
WorksheetRows::WorksheetRows(XlsxWorkbook& workbook, std::vector<int> columns)
    : workbook_(workbook)
    , cells_(columns.size())
{
    const int widest = columns.empty() ? -1 : *std::max_element(columns.begin(), columns.end());
    slotOfColumn_.assign(static_cast<std::size_t>(widest + 1), -1);
    for (std::size_t i = 0; i < columns.size(); ++i)
        slotOfColumn_[static_cast<std::size_t>(columns[i])] = static_cast<int>(i);
    const QString& part = workbook.firstWorksheetPart();
    partSize_ = workbook.package().DeclaredSize(part);
    device_ = workbook.package().OpenPart(part);
    xml_ = std::make_unique<SheetXmlScanner>(*device_, part, workbook.package().limits().maxXmlDepth);
}

// Defined here because the header only declares SheetXmlScanner, and unique_ptr needs the full
// type to delete it.
WorksheetRows::~WorksheetRows() = default;

double WorksheetRows::fractionRead() const
{
    if (partSize_ <= 0)
        return 0;
    // The size is the one the container declares and may be too small, hence the cap at 1.
    return std::min(1.0, static_cast<double>(xml_->bytesRead()) / static_cast<double>(partSize_));
}

bool WorksheetRows::ReadUntilRow()
{
    while (xml_->Next() != SheetXmlScanner::Token::EndOfDocument) {
        if (xml_->IsStart("row"))
            return true;
        // The dimension is met on the way to the first row, so lastRow_ stays 0 until Next has
        // been called. "A1:G1207" gives 1207; a single reference such as "A1" gives 1.
        if (xml_->IsStart("dimension")) {
            const std::string_view ref = xml_->Attribute("ref");
            const std::string_view last
                = ref.substr(ref.find(':') == std::string_view::npos ? 0 : ref.find(':') + 1);
            const std::size_t digits = last.find_first_of("0123456789");
            lastRow_ = digits == std::string_view::npos ? 0 : RowNumberOf(last.substr(digits));
        }
    }
    return false;
}

bool WorksheetRows::Next()
{
    if (ended_ || !ReadUntilRow()) {
        ended_ = true;
        return false;
    }
    const std::string_view r = xml_->Attribute("r");
    // A row without a number follows the one before it. A number that does not read comes back as
    // 0 and is refused below; that numbers rise or are unique is not checked here.
    const int row = r.empty() ? row_ + 1 : RowNumberOf(r);
    if (row <= 0 || row > kMaxRows)
        xml_->Fail(
            QStringLiteral("row number \"%1\" is not valid").arg(r.empty() ? QString::number(row) : Utf8(r)));
    row_ = row;
    column_ = -1;
    // A cell absent from the XML must read as Empty, not keep the previous row's value.
    for (SheetCell& cell : cells_)
        cell = SheetCell {};
    const int depth = xml_->depth();
    while (xml_->Next() != SheetXmlScanner::Token::EndOfDocument) {
        if (xml_->IsEnd() && xml_->depth() == depth)
            return true;
        if (xml_->IsStart("c"))
            ReadCell();
        else if (xml_->token() == SheetXmlScanner::Token::Start)
            xml_->SkipElement();
    }
    // The document ended inside the row: a partly read row is never handed out.
    xml_->Fail(QStringLiteral("row %1 is not closed").arg(row_));
}

void WorksheetRows::ReadCell()
{
    const std::string_view ref = xml_->Attribute("r");
    const int column = ref.empty() ? column_ + 1 : ColumnOfReference(ref);
    if (column < 0 || column >= kMaxColumns)
        xml_->Fail(QStringLiteral("cell reference \"%1\" in row %2 is not valid").arg(Utf8(ref)).arg(row_));
    column_ = column;
    const int slot = static_cast<std::size_t>(column) < slotOfColumn_.size()
        ? slotOfColumn_[static_cast<std::size_t>(column)]
        : -1;
    if (slot < 0) {
        xml_->SkipElement();
        return;
    }
    SheetCell& cell = cells_[static_cast<std::size_t>(slot)];
    // Copied, because it is needed after the scanner has moved on through the cell's children.
    const std::string type(xml_->Attribute("t"));
    const std::string_view style = xml_->Attribute("s");
    // A style that does not read leaves -1, for which StyleKind gives General.
    int styleIndex = -1;
    std::from_chars(style.data(), style.data() + style.size(), styleIndex);
    cell.format = style.empty() ? NumberFormatKind::General : workbook_.StyleKind(styleIndex);
    const int depth = xml_->depth();
    value_.clear();
    bool hasValue = false;
    while (xml_->Next() != SheetXmlScanner::Token::EndOfDocument) {
        if (xml_->IsEnd() && xml_->depth() == depth)
            break;
        if (xml_->IsStart("v")) {
            // One value per cell: two would be read as one run of digits ("2.3" and "99" as 2.399).
            if (hasValue)
                xml_->Fail(QStringLiteral("cell %1%2 holds more than one value")
                               .arg(ColumnLetters(column_))
                               .arg(row_));
            hasValue = true;
            const int valueDepth = xml_->depth();
            while (xml_->Next() != SheetXmlScanner::Token::EndOfDocument
                && !(xml_->IsEnd() && xml_->depth() == valueDepth))
                if (xml_->IsText())
                    value_ += xml_->text();
        } else if (xml_->IsStart("is")) {
            ReadInlineString(cell);
        } else if (xml_->token() == SheetXmlScanner::Token::Start) {
            xml_->SkipElement(); // the formula <f>: its cached result is the <v> beside it
        }
    }
    // Without a v element the cell stays Empty but keeps its format. In an inlineStr cell a stray
    // v is ignored, so it cannot replace the inline text.
    if (hasValue && type != "inlineStr")
        SetValue(cell, type, value_);
}

void WorksheetRows::ReadInlineString(SheetCell& cell)
{
    const int depth = xml_->depth();
    // Depths of the open t and rPh elements, 0 when none is open. Text inside rPh, a pronunciation
    // aid, is left out because no t is noted there; the remaining runs are joined in order.
    int textDepth = 0;
    int phoneticDepth = 0;
    std::string text;
    while (xml_->Next() != SheetXmlScanner::Token::EndOfDocument) {
        if (xml_->IsEnd() && xml_->depth() == depth)
            break;
        if (xml_->IsStart("rPh") && phoneticDepth == 0)
            phoneticDepth = xml_->depth();
        else if (xml_->IsStart("t") && phoneticDepth == 0)
            textDepth = xml_->depth();
        else if (xml_->IsText() && textDepth > 0)
            text += xml_->text();
        else if (xml_->IsEnd() && xml_->depth() == textDepth)
            textDepth = 0;
        else if (xml_->IsEnd() && xml_->depth() == phoneticDepth)
            phoneticDepth = 0;
    }
    cell.kind = CellKind::Text;
    cell.text = Utf8(text);
}

void WorksheetRows::SetValue(SheetCell& cell, std::string_view type, std::string_view value) const
{
    if (type == "s") {
        const std::string_view digits = TrimSpaces(value);
        long long index = -1;
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        const auto& strings = workbook_.sharedStrings();
        // The index must be the whole value: "12x" stops short of the end and is refused like an
        // index past the table.
        if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || index < 0
            || static_cast<std::size_t>(index) >= strings.size())
            xml_->Fail(QStringLiteral("cell %1%2 names shared string \"%3\", which does not exist")
                           .arg(ColumnLetters(column_))
                           .arg(row_)
                           .arg(Utf8(value)));
        cell.kind = CellKind::Text;
        cell.text = strings[static_cast<std::size_t>(index)];
    } else if (type == "str") {
        cell.kind = CellKind::Text; // a formula's text result
        cell.text = Utf8(value);
    } else if (type == "b") {
        cell.kind = CellKind::Boolean;
        cell.number = TrimSpaces(value) == "1" ? 1 : 0;
    } else if (type == "e") {
        cell.kind = CellKind::Error;
        cell.text = Utf8(value);
    } else if (type == "d") {
        cell.kind = CellKind::IsoDate;
        cell.text = Utf8(value);
    } else {
        std::string_view digits = TrimSpaces(value);
        if (digits.starts_with('+'))
            digits.remove_prefix(1);
        double number = 0;
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // from_chars ignores the locale but also reads "inf" and "nan", which isfinite turns away.
        // An empty v element ends as BadNumber, not Empty.
        const bool ok = !digits.empty() && result.ec == std::errc()
            && result.ptr == digits.data() + digits.size() && std::isfinite(number);
        // A number cell is stored in the file format's own form, whatever the user's: anything
        // else ("1,2,3", "inf") is damage, never text to read with the user's separators.
        cell.kind = ok ? CellKind::Number : CellKind::BadNumber;
        cell.number = ok ? number : 0;
        cell.text = ok ? QString() : Utf8(value);
    }
}

} // namespace nimbel::intake
