#include "core/intake/worksheet_rows.h"

#include "core/intake/xlsx_workbook.h"
#include "core/intake/xlsx_xml.h"

#include <QIODevice>

#include <algorithm>

namespace nimbel::intake {

namespace {

constexpr int kMaxColumns = 16384; // A to XFD
constexpr int kMaxRows = 1048576;

// Leading digits of `text` as a row number; 0 when there are none or too many.
int RowNumberOf(QStringView text)
{
    long long value = 0;
    qsizetype i = 0;
    for (; i < text.size() && text[i].isDigit() && value <= kMaxRows; ++i)
        value = value * 10 + text[i].digitValue();
    return i == 0 || value > kMaxRows ? 0 : static_cast<int>(value);
}

} // namespace

int ColumnNumber(QStringView reference)
{
    int value = 0;
    qsizetype i = 0;
    for (; i < reference.size() && i < 4; ++i) {
        const char16_t c = reference[i].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            break;
        value = value * 26 + (c - u'A' + 1);
    }
    if (i == 0 || value > kMaxColumns || (i < reference.size() && reference[i].isLetter()))
        return -1;
    return value - 1;
}

QString ColumnLetters(int column)
{
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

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
    xml_ = std::make_unique<XmlPart>(device_.get(), part, workbook.package().limits().maxXmlDepth);
}

WorksheetRows::~WorksheetRows() = default;

double WorksheetRows::fractionRead() const
{
    if (partSize_ <= 0)
        return 0;
    return std::min(1.0, static_cast<double>(xml_->characterOffset()) / static_cast<double>(partSize_));
}

bool WorksheetRows::ReadUntilRow()
{
    while (xml_->Next()) {
        if (!xml_->IsStart())
            continue;
        if (xml_->name() == u"row")
            return true;
        if (xml_->name() == u"dimension") {
            const QStringView ref = xml_->Attribute(u"ref");
            const QStringView last = ref.mid(ref.indexOf(u':') + 1);
            const qsizetype digits = std::find_if(last.begin(), last.end(), [](QChar c) { return c.isDigit(); }) - last.begin();
            lastRow_ = RowNumberOf(last.mid(digits));
        }
    }
    XlsxPackage::ThrowIfStreamFailed(*device_);
    return false;
}

bool WorksheetRows::Next()
{
    if (ended_ || !ReadUntilRow()) {
        ended_ = true;
        return false;
    }
    const QStringView r = xml_->Attribute(u"r");
    const int row = r.isEmpty() ? row_ + 1 : RowNumberOf(r);
    if (row <= 0 || row > kMaxRows)
        xml_->Fail(QStringLiteral("row number \"%1\" is not valid").arg(r.isEmpty() ? QString::number(row) : r.toString()));
    row_ = row;
    column_ = -1;
    for (SheetCell& cell : cells_)
        cell = SheetCell {};
    const int depth = xml_->depth();
    while (xml_->Next()) {
        if (xml_->IsEnd() && xml_->depth() == depth)
            return true;
        if (xml_->IsStart(u"c"))
            ReadCell();
        else if (xml_->IsStart())
            xml_->SkipElement();
    }
    xml_->Fail(QStringLiteral("row %1 is not closed").arg(row_));
}

void WorksheetRows::ReadCell()
{
    const QStringView ref = xml_->Attribute(u"r");
    const int column = ref.isEmpty() ? column_ + 1 : ColumnNumber(ref);
    if (column < 0 || column >= kMaxColumns)
        xml_->Fail(QStringLiteral("cell reference \"%1\" in row %2 is not valid").arg(ref).arg(row_));
    column_ = column;
    const int slot = static_cast<std::size_t>(column) < slotOfColumn_.size() ? slotOfColumn_[static_cast<std::size_t>(column)] : -1;
    if (slot < 0) {
        xml_->SkipElement();
        return;
    }
    SheetCell& cell = cells_[static_cast<std::size_t>(slot)];
    const QString type = xml_->Attribute(u"t").toString();
    const QStringView style = xml_->Attribute(u"s");
    cell.format = style.isEmpty() ? NumberFormatKind::General : workbook_.StyleKind(style.toInt());
    const int depth = xml_->depth();
    QString value;
    bool hasValue = false;
    while (xml_->Next()) {
        if (xml_->IsEnd() && xml_->depth() == depth)
            break;
        if (xml_->IsStart(u"v")) {
            hasValue = true;
            const int valueDepth = xml_->depth();
            while (xml_->Next() && !(xml_->IsEnd() && xml_->depth() == valueDepth)) {
                if (xml_->IsText())
                    value += xml_->text();
            }
        } else if (xml_->IsStart(u"is")) {
            ReadInlineString(cell);
        } else if (xml_->IsStart()) {
            xml_->SkipElement(); // the formula <f>: its cached result is the <v> beside it
        }
    }
    if (hasValue && type != QLatin1String("inlineStr"))
        SetValue(cell, type, value);
}

void WorksheetRows::ReadInlineString(SheetCell& cell)
{
    const int depth = xml_->depth();
    int textDepth = 0;
    int phoneticDepth = 0;
    QString text;
    while (xml_->Next()) {
        if (xml_->IsEnd() && xml_->depth() == depth)
            break;
        if (xml_->IsStart(u"rPh") && phoneticDepth == 0)
            phoneticDepth = xml_->depth();
        else if (xml_->IsStart(u"t") && phoneticDepth == 0)
            textDepth = xml_->depth();
        else if (xml_->IsText() && textDepth > 0)
            text += xml_->text();
        else if (xml_->IsEnd() && xml_->depth() == textDepth)
            textDepth = 0;
        else if (xml_->IsEnd() && xml_->depth() == phoneticDepth)
            phoneticDepth = 0;
    }
    cell.kind = CellKind::Text;
    cell.text = text;
}

void WorksheetRows::SetValue(SheetCell& cell, QStringView type, const QString& value) const
{
    if (type == u"s") {
        bool ok = false;
        const qsizetype index = value.toLongLong(&ok);
        const auto& strings = workbook_.sharedStrings();
        if (!ok || index < 0 || static_cast<std::size_t>(index) >= strings.size())
            xml_->Fail(QStringLiteral("cell %1%2 names shared string \"%3\", which does not exist")
                           .arg(ColumnLetters(column_))
                           .arg(row_)
                           .arg(value));
        cell.kind = CellKind::Text;
        cell.text = strings[static_cast<std::size_t>(index)];
    } else if (type == u"str") {
        cell.kind = CellKind::Text; // a formula's text result
        cell.text = value;
    } else if (type == u"b") {
        cell.kind = CellKind::Boolean;
        cell.number = value.trimmed() == QLatin1String("1") ? 1 : 0;
    } else if (type == u"e") {
        cell.kind = CellKind::Error;
        cell.text = value;
    } else if (type == u"d") {
        cell.kind = CellKind::IsoDate;
        cell.text = value;
    } else {
        bool ok = false;
        const double number = QStringView(value).trimmed().toDouble(&ok);
        // Digits that do not read as a number go on as text and fail where a number is wanted.
        cell.kind = ok ? CellKind::Number : CellKind::Text;
        cell.number = ok ? number : 0;
        cell.text = ok ? QString() : value;
    }
}

} // namespace nimbel::intake
