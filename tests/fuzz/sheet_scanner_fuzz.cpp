// The worksheet scanner alone, on any bytes: every token read to the end of the document or to
// the first fault, attributes looked up and elements skipped as the row reader does.
#include "core/intake/sheet_xml_scanner.h"
#include "core/intake/xlsx_package.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

using namespace nimbel::intake;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    try {
        // A part that is not UTF-8 text is refused as soon as the scanner is made.
        SheetXmlScanner xml(device, QStringLiteral("xl/worksheets/sheet1.xml"), 64);
        std::size_t tokens = 0;
        while (xml.Next() != SheetXmlScanner::Token::EndOfDocument) {
            ++tokens;
            if (xml.IsStart("c")) {
                (void)xml.Attribute("r");
                (void)xml.Attribute("t");
            } else if (xml.IsStart("f")
                || (xml.token() == SheetXmlScanner::Token::Start && tokens % 7 == 0)) {
                xml.SkipElement();
            } else if (xml.IsText()) {
                (void)xml.text().size();
            }
        }
    } catch (const XlsxFault&) {
    }
    return 0;
}
