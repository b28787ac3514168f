// The worksheet's own XML reader: the XML that worksheets hold, and what it refuses.
#include "core/intake/sheet_xml_scanner.h"
#include "core/intake/xlsx_package.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace nimbel::intake;
using Token = SheetXmlScanner::Token;

namespace {

// The tokens of a document as text: "<name a=v>", "</name>", "'text'".
std::string Tokens(const QByteArray& xml, int maxDepth = 64)
{
    QByteArray bytes = xml;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    SheetXmlScanner scanner(device, QStringLiteral("sheet.xml"), maxDepth);
    std::string out;
    for (Token t = scanner.Next(); t != Token::EndOfDocument; t = scanner.Next()) {
        if (t == Token::Start) {
            out += "<" + std::string(scanner.name());
            for (const char* a : { "r", "t", "s" })
                if (!scanner.Attribute(a).empty())
                    out += " " + std::string(a) + "=" + std::string(scanner.Attribute(a));
            out += ">";
        } else if (t == Token::End) {
            out += "</" + std::string(scanner.name()) + ">";
        } else {
            out += "'" + std::string(scanner.text()) + "'";
        }
    }
    return out;
}

std::string Refusal(const QByteArray& xml, int maxDepth = 64)
{
    try {
        Tokens(xml, maxDepth);
    } catch (const XlsxFault& e) {
        EXPECT_EQ(e.kind(), XlsxFaultKind::Damaged);
        return e.detail().toStdString();
    }
    return "accepted";
}

TEST(SheetXmlScanner, ReadsTheXmlWorksheetsHold)
{
    const std::vector<std::pair<QByteArray, std::string>> cases {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w><row r=\"1\"/></w>",
            "<w><row r=1></row></w>" },
        { "\xEF\xBB\xBF<w><c r='A1' t=\"s\"><v>0</v></c></w>", "<w><c r=A1 t=s><v>'0'</v></c></w>" },
        { "<x:w xmlns:x=\"ns\"><x:c r=\"B2\" s=\"3\"></x:c ></x:w>", "<w><c r=B2 s=3></c></w>" },
        { "<w><t>a &amp; b &lt;c&gt; &quot;&apos; &#233;&#x20AC;</t></w>",
            "<w><t>'a & b <c> \"' \xC3\xA9\xE2\x82\xAC'</t></w>" },
        { "<w><c r=\"A&gt;1\" t = 'x\"y'/></w>", "<w><c r=A>1 t=x\"y></c></w>" },
        { "<w><!-- a <comment> --><t><![CDATA[<not a tag> & raw]]></t><?pi x?></w>",
            "<w><t>'<not a tag> & raw'</t></w>" },
        { "<w>\n  <t>caf\xC3\xA9</t>\n</w>\n", "<w>'\n  '<t>'caf\xC3\xA9'</t>'\n'</w>" },
    };
    for (const auto& [xml, tokens] : cases)
        EXPECT_EQ(Tokens(xml), tokens) << xml.toStdString();
}

TEST(SheetXmlScanner, RefusesWhatIsNotWellFormed)
{
    const std::vector<std::pair<QByteArray, std::string>> cases {
        { "<w><c></w>", "</w> closes no open element" },
        { "<w><c>", "the part ends inside <c>" },
        { "<w><c r=\"A1></c></w>", "a tag is cut short" },
        { "<w><c r=A1/></w>", "an attribute of <c> is not quoted" },
        { "<w>&nbsp;</w>", "the reference \"&nbsp;\" is not defined" },
        { "<w>&#0;</w>", "the reference \"&#0;\" names no character" },
        { "<!DOCTYPE w [<!ENTITY e \"x\">]><w/>", "a document type definition is not allowed" },
        { "<?xml version=\"1.0\" encoding=\"UTF-16\"?><w/>", "the worksheet is not UTF-8 text" },
        { QByteArray("\xFF\xFE<\0w\0/\0>\0", 10), "the worksheet is not UTF-8 text" },
        { "<w/>trailing", "text outside the root element" },
        { "<a><b><c><d/></c></b></a>", "elements nest deeper than 3 levels" },
    };
    for (const auto& [xml, detail] : cases)
        EXPECT_EQ(Refusal(xml, 3), detail) << xml.toStdString();
}

TEST(SheetXmlScanner, ReadsAcrossItsBufferBoundaries)
{
    // Long text and many tags: tokens cut by every chunk boundary still read whole.
    QByteArray xml = "<w>";
    std::string expected = "<w>";
    for (int i = 0; i < 20000; ++i) {
        const QByteArray n = QByteArray::number(i);
        xml += "<c r=\"A" + n + "\"><v>" + n + ".5</v></c>";
        expected += "<c r=A" + n.toStdString() + "><v>'" + n.toStdString() + ".5'</v></c>";
    }
    xml += "<t>" + QByteArray(200000, 'x') + "</t></w>";
    expected += "<t>'" + std::string(200000, 'x') + "'</t></w>";
    EXPECT_EQ(Tokens(xml), expected);
}

} // namespace
