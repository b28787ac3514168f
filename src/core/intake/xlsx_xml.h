#pragma once
// Reading one of the small XML parts of a workbook (workbook, relations, styles):
// QXmlStreamReader with the guards a file from elsewhere needs. Nesting is capped (the reader
// keeps a stack of open elements, so a part of a billion nested tags would eat memory before the
// size cap saw it), a DTD is refused (no workbook part has one, and entity definitions are how
// small files grow large), and every reader error or broken stream becomes an XlsxFault naming
// the part.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

namespace nimbel::intake {

class XmlPart {
public:
    XmlPart(QIODevice* device, QString partName, int maxDepth);
    XmlPart(const QByteArray& bytes, QString partName, int maxDepth);

    // Next element start, element end or text, skipping the document start, comments and
    // processing instructions. False at the end of the document; throws XlsxFault on anything
    // malformed.
    bool Next();

    bool IsStart() const { return token_ == QXmlStreamReader::StartElement; }
    bool IsEnd() const { return token_ == QXmlStreamReader::EndElement; }
    bool IsText() const { return token_ == QXmlStreamReader::Characters; }
    bool IsStart(QStringView localName) const { return IsStart() && xml_.name() == localName; }
    bool IsEnd(QStringView localName) const { return IsEnd() && xml_.name() == localName; }

    QStringView name() const { return xml_.name(); }
    QStringView text() const { return xml_.text(); }
    QStringView Attribute(QStringView localName) const; // by local name, any namespace prefix
    int depth() const { return depth_; } // of the current element, 1 for the root

    // Moves past the end of the current start element.
    void SkipElement();

    [[noreturn]] void Fail(const QString& detail) const;

private:
    QXmlStreamReader xml_;
    QIODevice* device_ = nullptr;
    QString partName_;
    int maxDepth_;
    int depth_ = 0;
    QXmlStreamReader::TokenType token_ = QXmlStreamReader::NoToken;
};

} // namespace nimbel::intake
