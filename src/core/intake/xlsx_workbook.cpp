/*
 * Finds the way from the container's root to the first worksheet and loads what is needed to
 * interpret its cells: the date system, the kinds of the cell styles and the shared strings. The
 * constructor does all of it, following relationship files from the root to the workbook part and
 * from there to the other parts. The worksheet itself is only located, for WorksheetRows to stream
 * later. Styles and strings are kept in file order, because cells refer to them by position.
 */
#include "core/intake/xlsx_workbook.h"

#include "core/intake/sheet_xml_scanner.h"
#include "core/intake/xlsx_xml.h"

#include <QDir>
#include <QHash>

#include <algorithm>

namespace nimbel::intake {

namespace {

const QString kRootRelations = QStringLiteral("_rels/.rels");

QString Folder(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"
QString RelationsPartOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return Folder(part) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// From "xl/workbook.xml", the target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml";
// "/xl/styles.xml" starts at the container's root and loses its slash, as stored part names have
// none.
QString ResolveTarget(const QString& sourcePart, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(Folder(sourcePart) + target);
}

QString LastSegment(QStringView type)
{
    // Types are URIs whose prefix differs between the transitional and strict forms of the format,
    // while the last segment is the same. Without a slash, lastIndexOf gives -1 and the whole text
    // is kept.
    const qsizetype slash = type.lastIndexOf(u'/');
    return type.mid(slash + 1).toString();
}

bool IsTrue(QStringView value)
{
    return value == u"1" || value.compare(u"true", Qt::CaseInsensitive) == 0;
}

int ToInt(QStringView text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

XlsxWorkbook::XlsxWorkbook(const QString& path, const XlsxLimits& limits)
    : package_(path, limits)
{
    ReadWorkbook(OfficeDocumentPart());
}

NumberFormatKind XlsxWorkbook::StyleKind(qsizetype styleIndex) const
{
    // Covers -1 for an unreadable index as well as any index when the workbook has no styles part.
    if (styleIndex < 0 || static_cast<std::size_t>(styleIndex) >= styleKinds_.size())
        return NumberFormatKind::General;
    return styleKinds_[static_cast<std::size_t>(styleIndex)];
}

QString XlsxWorkbook::OfficeDocumentPart()
{
    QString part;
    if (package_.HasPart(kRootRelations)) {
        for (const Relation& r : ReadRelations(QString()))
            if (r.type == QLatin1String("officeDocument")) {
                part = r.target;
                break;
            }
    }
    // Without a root relationship the customary location is tried.
    if (part.isEmpty())
        part = QStringLiteral("xl/workbook.xml");
    if (!package_.HasPart(part))
        throw XlsxFault(XlsxFaultKind::NotAWorkbook, {}, QStringLiteral("there is no workbook part"));
    return part;
}

std::vector<XlsxWorkbook::Relation> XlsxWorkbook::ReadRelations(const QString& sourcePart)
{
    const QString relationsPart = sourcePart.isEmpty() ? kRootRelations : RelationsPartOf(sourcePart);
    std::vector<Relation> relations;
    // A part without relationships has no such file, which is no error.
    if (!package_.HasPart(relationsPart))
        return relations;
    XmlPart xml(package_.ReadPart(relationsPart), relationsPart, package_.limits().maxXmlDepth);
    while (xml.Next()) {
        // An external target is an address outside the container and must not be resolved as a
        // part name.
        if (!xml.IsStart(u"Relationship") || xml.Attribute(u"TargetMode") == u"External")
            continue;
        relations.push_back({ xml.Attribute(u"Id").toString(), LastSegment(xml.Attribute(u"Type")),
            ResolveTarget(sourcePart, xml.Attribute(u"Target").toString()) });
    }
    return relations;
}

void XlsxWorkbook::ReadWorkbook(const QString& workbookPart)
{
    std::vector<QString> sheetIds; // in tab order
    {
        XmlPart xml(package_.ReadPart(workbookPart), workbookPart, package_.limits().maxXmlDepth);
        while (xml.Next()) {
            if (xml.IsStart(u"workbookPr"))
                date1904_ = IsTrue(xml.Attribute(u"date1904"));
            else if (xml.IsStart(u"sheet"))
                sheetIds.push_back(xml.Attribute(u"id").toString()); // r:id
        }
    }
    const std::vector<Relation> relations = ReadRelations(workbookPart);
    // An empty id matches the first relationship of the type, which is how styles and strings are
    // found.
    const auto find = [&](const QString& type, const QString& id) -> QString {
        for (const Relation& r : relations)
            if (r.type == type && (id.isEmpty() || r.id == id))
                return r.target;
        return {};
    };
    // The first worksheet in tab order; chart sheets and dialog sheets hold no cells.
    for (const QString& id : sheetIds) {
        // The id of a chart sheet has another relationship type, so find returns nothing and the
        // next tab is tried.
        sheetPart_ = find(QStringLiteral("worksheet"), id);
        if (!sheetPart_.isEmpty())
            break;
    }
    // The usual name is tried only when there are no relationships at all; if some exist and none
    // leads from a tab to a worksheet, the workbook is refused.
    if (sheetPart_.isEmpty() && relations.empty()
        && package_.HasPart(QStringLiteral("xl/worksheets/sheet1.xml")))
        sheetPart_ = QStringLiteral("xl/worksheets/sheet1.xml");
    if (sheetPart_.isEmpty())
        throw XlsxFault(XlsxFaultKind::NoWorksheet, workbookPart, {});
    if (!package_.HasPart(sheetPart_))
        throw XlsxFault(XlsxFaultKind::Damaged, sheetPart_, QStringLiteral("the worksheet part is missing"));

    const QString styles = find(QStringLiteral("styles"), {});
    if (!styles.isEmpty() && package_.HasPart(styles))
        ReadStyles(styles);
    const QString strings = find(QStringLiteral("sharedStrings"), {});
    if (!strings.isEmpty() && package_.HasPart(strings))
        ReadSharedStrings(strings);
}

void XlsxWorkbook::ReadStyles(const QString& part)
{
    QHash<int, NumberFormatKind> customKinds;
    XmlPart xml(package_.ReadPart(part), part, package_.limits().maxXmlDepth);
    // The xf element also appears in cellStyleXfs, but a cell's s attribute counts only those in
    // cellXfs; taking both would shift the indices.
    bool inCellXfs = false;
    while (xml.Next()) {
        if (xml.IsStart(u"numFmt")) {
            customKinds.insert(
                ToInt(xml.Attribute(u"numFmtId"), -1), FormatCodeKind(xml.Attribute(u"formatCode")));
        } else if (xml.IsStart(u"cellXfs")) {
            inCellXfs = true;
        } else if (xml.IsEnd(u"cellXfs")) {
            inCellXfs = false;
        } else if (inCellXfs && xml.IsStart(u"xf")) {
            const int id = ToInt(xml.Attribute(u"numFmtId"), 0);
            // A format defined in the file wins over the built-in one of the same id. This needs
            // the numFmt elements before cellXfs, the order the format prescribes.
            styleKinds_.push_back(customKinds.value(id, BuiltInFormatKind(id)));
        }
    }
}

void XlsxWorkbook::ReadSharedStrings(const QString& part)
{
    // As large as the worksheet when the cells hold text: read with the worksheet's reader.
    const std::unique_ptr<QIODevice> device = package_.OpenPart(part);
    SheetXmlScanner xml(*device, part, package_.limits().maxXmlDepth);
    std::string text;
    int textDepth = 0; // depth of the open <t>, 0 outside one
    int phoneticDepth = 0; // depth of an open <rPh>: reading aids, not part of the text
    bool inItem = false;
    for (auto token = xml.Next(); token != SheetXmlScanner::Token::EndOfDocument; token = xml.Next()) {
        if (token == SheetXmlScanner::Token::Start) {
            if (xml.name() == "si") {
                inItem = true;
                text.clear();
            } else if (xml.name() == "rPh" && phoneticDepth == 0) {
                phoneticDepth = xml.depth();
            } else if (inItem && xml.name() == "t" && phoneticDepth == 0) {
                textDepth = xml.depth();
            }
        } else if (token == SheetXmlScanner::Token::Text) {
            // Text is collected until the item ends, so the runs of a formatted string join: "12"
            // and "07" give "1207".
            if (textDepth > 0)
                text += xml.text();
        } else if (xml.depth() == textDepth) {
            textDepth = 0;
        } else if (xml.depth() == phoneticDepth) {
            phoneticDepth = 0;
        } else if (xml.name() == "si") {
            inItem = false;
            // An item without text is stored too, or the strings after it would move up one
            // position.
            sharedStrings_.push_back(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        }
    }
}

} // namespace nimbel::intake
