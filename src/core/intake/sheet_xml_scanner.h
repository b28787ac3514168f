#pragma once
// A streaming reader of the large parts of a workbook: the worksheet, and its shared strings when
// the cells hold text. A year of 6-minute rows is some 20 MB of XML; QXmlStreamReader takes about
// a second to tokenise it on our build machine, more than the whole import may take, so these
// parts have this reader of their own and the small parts (workbook, relations, styles) keep
// QXmlStreamReader.
//
// It reads the XML a worksheet holds: elements with attributes in either quote, character and
// entity references, CDATA sections, comments and processing instructions, UTF-8 text. It checks
// that end tags match, caps the nesting and the length of one value, refuses a DTD, and reports
// anything else malformed as an XlsxFault naming the part. Names are compared by their local
// part, so a prefixed "x:row" reads as "row".

#include <QIODevice>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace nimbel::intake {

class SheetXmlScanner {
public:
    enum class Token { None, Start, End, Text, EndOfDocument };

    SheetXmlScanner(QIODevice& device, QString partName, int maxDepth);

    // Next start tag, end tag or run of text; EndOfDocument after the last. Throws XlsxFault.
    Token Next();

    Token token() const { return token_; }
    bool IsStart(std::string_view localName) const
    {
        return token_ == Token::Start && localName_ == localName;
    }
    bool IsEnd() const { return token_ == Token::End; }
    bool IsText() const { return token_ == Token::Text; }
    std::string_view name() const { return localName_; } // of the current start or end tag
    std::string_view text() const { return text_; } // of the current text, references resolved
    std::string_view Attribute(std::string_view localName) const; // empty when absent
    int depth() const { return depth_; } // of the current element, 1 for the root

    // Moves past the end of the current start tag's element.
    void SkipElement();

    qint64 bytesRead() const { return bytesRead_; }
    [[noreturn]] void Fail(const QString& detail) const;

private:
    struct Attr {
        std::string name;
        std::string value;
    };

    bool Fill();
    bool Ensure(std::size_t count);
    std::size_t Find(char c, std::size_t from);
    std::size_t FindText(std::string_view end, std::size_t from);
    void Decode(std::string_view raw, std::string& out) const;
    void ReadStartTag();
    void ReadEndTag();
    void ReadText();
    bool ReadMarkup(); // true when it made a token

    QIODevice& device_;
    QString partName_;
    int maxDepth_;
    std::string buffer_;
    std::size_t pos_ = 0;
    qint64 bytesRead_ = 0;
    bool atEnd_ = false;

    Token token_ = Token::None;
    bool pendingEnd_ = false; // a self-closing tag owes its end
    int depth_ = 0;
    std::vector<std::string> open_; // qualified names of the open elements
    std::string tag_; // qualified name of the current tag
    std::string_view localName_;
    std::vector<Attr> attrs_;
    std::size_t attrCount_ = 0;
    std::string text_;
};

} // namespace nimbel::intake
