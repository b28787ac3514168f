/*
 * Pulls XML tokens one at a time: callers loop on Next() and test the token it leaves in token_.
 * Next() also keeps depth_, by which SkipElement() finds the matching end, and malformed XML
 * leaves through Fail() as a Damaged fault.
 */
#include "core/intake/xlsx_xml.h"

#include "core/intake/xlsx_package.h"

namespace nimbel::intake {

XmlPart::XmlPart(QIODevice* device, QString partName, int maxDepth)
    : xml_(device)
    , device_(device)
    , partName_(std::move(partName))
    , maxDepth_(maxDepth)
{
}

XmlPart::XmlPart(const QByteArray& bytes, QString partName, int maxDepth)
    : xml_(bytes)
    , partName_(std::move(partName))
    , maxDepth_(maxDepth)
{
}

bool XmlPart::Next()
{
    // An end element keeps its own depth while the caller looks at it, so the level drops only on
    // the following call: with b inside a, b's start and end both report 2.
    if (token_ == QXmlStreamReader::EndElement)
        --depth_;
    for (;;) {
        token_ = xml_.readNext();
        switch (token_) {
        case QXmlStreamReader::StartElement:
            if (++depth_ > maxDepth_)
                Fail(QStringLiteral("elements nest deeper than %1 levels").arg(maxDepth_));
            return true;
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::Characters:
            return true;
        case QXmlStreamReader::EndDocument:
            return false;
        case QXmlStreamReader::Invalid:
            // A failed device also surfaces as Invalid, so its fault goes first; parts built from
            // bytes have none.
            if (device_)
                XlsxPackage::ThrowIfStreamFailed(*device_);
            Fail(QStringLiteral("line %1: %2").arg(xml_.lineNumber()).arg(xml_.errorString()));
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            Fail(QStringLiteral("a document type definition is not allowed"));
        default:
            continue; // document start, comments, processing instructions
        }
    }
}

QStringView XmlPart::Attribute(QStringView localName) const
{
    for (const QXmlStreamAttribute& a : xml_.attributes()) {
        if (a.name() == localName)
            return a.value();
    }
    return {};
}

void XmlPart::SkipElement()
{
    // Comparing depth rather than name keeps a nested element of the same name from ending the
    // skip early.
    const int depth = depth_;
    while (Next()) {
        if (IsEnd() && depth_ == depth)
            return;
    }
}

void XmlPart::Fail(const QString& detail) const
{
    throw XlsxFault(XlsxFaultKind::Damaged, partName_, detail);
}

} // namespace nimbel::intake
