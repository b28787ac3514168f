/*
 * Reads XML from a device in chunks and hands it out one token at a time, holding only the bytes
 * not yet consumed. Next picks the reader for what stands at pos_: ReadText for character data,
 * ReadMarkup for what begins with '<'. The readers look ahead through Find, FindText and Ensure,
 * which call Fill when the buffer runs out. While a token is being read pos_ stays at its start,
 * and names, values and text are copied out before it moves on. Callers get views of those copies,
 * good until a later token overwrites them. Malformed input ends in Fail, which throws.
 */
#include "core/intake/sheet_xml_scanner.h"

#include "core/intake/xlsx_package.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace nimbel::intake {

namespace {

constexpr std::size_t kChunk = std::size_t(1) << 16; // bytes read at a time
// Compared in Fill with the unread bytes, so memory stays bounded even when a closing quote or
// bracket never comes.
constexpr std::size_t kLongestToken = std::size_t(16) << 20; // bytes; a cell holds at most 32,767 characters

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Gives "row" for "x:row" and the whole name when there is no colon. The result is a view into the
// argument and lives no longer than it.
std::string_view LocalPart(std::string_view name)
{
    // Names of a letter or two, several for each cell: a plain loop costs less here than the
    // call to memchr that find makes.
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':')
            return name.substr(i + 1);
    }
    return name;
}

// Expects a code of at most 0x10FFFF, which Decode has checked. The lead byte tells the length and
// each further byte carries six bits: 0x20AC takes the third branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The cut is at 40 bytes, not characters, and keeps a runaway value from filling the message.
QString Excerpt(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(std::min<std::size_t>(s.size(), 40)));
}

} // namespace

SheetXmlScanner::SheetXmlScanner(QIODevice& device, QString partName, int maxDepth)
    : device_(device)
    , partName_(std::move(partName))
    , maxDepth_(maxDepth)
{
    // Four bytes are enough to tell the encoding. The result is ignored because a shorter part is
    // judged by the bytes it has.
    Ensure(4);
    const std::string_view start(buffer_);
    // The UTF-8 mark is stepped over, or it would count as text before the root element. UTF-16
    // shows by its own mark or, without one, by a zero byte after the first character.
    if (start.starts_with("\xEF\xBB\xBF"))
        pos_ = 3;
    else if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")
        || (start.size() >= 2 && start[1] == '\0'))
        Fail(QStringLiteral("the worksheet is not UTF-8 text"));
}

// Appends one chunk to the buffer, false at the end of the stream. The buffer may move in memory,
// so pointers and views into it are void after a call; indexes stay good because nothing is
// removed here.
bool SheetXmlScanner::Fill()
{
    if (atEnd_)
        return false;
    // The distance from pos_ is the length so far of the token being read, since pos_ moves only
    // once a token is complete.
    if (buffer_.size() - pos_ > kLongestToken)
        Fail(QStringLiteral("a tag or value is longer than %1 MB").arg(kLongestToken >> 20));
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + kChunk);
    const qint64 n = device_.read(buffer_.data() + kept, static_cast<qint64>(kChunk));
    // A failed read returns a negative count; taking it as 0 brings the buffer back to its old
    // size, without the unfilled chunk.
    buffer_.resize(kept + static_cast<std::size_t>(std::max<qint64>(n, 0)));
    if (n <= 0) {
        atEnd_ = true;
        XlsxPackage::ThrowIfStreamFailed(device_);
        return false;
    }
    bytesRead_ += n;
    return true;
}

// Loops because a device may return fewer bytes than asked for. False means the stream ended
// first; the bytes that did arrive stay in the buffer.
bool SheetXmlScanner::Ensure(std::size_t count)
{
    while (buffer_.size() - pos_ < count)
        if (!Fill())
            return false;
    return true;
}

// Returns an index from the start of buffer_, not from `from`. After a miss the search resumes at
// the old end, so no byte is examined twice.
std::size_t SheetXmlScanner::Find(char c, std::size_t from)
{
    for (;;) {
        if (from < buffer_.size()) {
            const void* at = std::memchr(buffer_.data() + from, c, buffer_.size() - from);
            if (at)
                return static_cast<std::size_t>(static_cast<const char*>(at) - buffer_.data());
        }
        from = buffer_.size();
        if (!Fill())
            return std::string::npos;
    }
}

std::size_t SheetXmlScanner::FindText(std::string_view end, std::size_t from)
{
    for (;;) {
        const std::size_t at = buffer_.find(end, from);
        if (at != std::string::npos)
            return at;
        // Steps back by one byte less than the length of `end`, in case it straddles two chunks:
        // with "--" last in the buffer and ">" still to come, the next search starts at the first
        // dash. The max keeps it from going back before the starting point.
        from = std::max(from, buffer_.size() - std::min(buffer_.size(), end.size() - 1));
        if (!Fill())
            return std::string::npos;
    }
}

// Works in one pass and does not look again at what it has written, so "&amp;lt;" gives the text
// "&lt;" and not "<". The old contents of `out` are replaced.
void SheetXmlScanner::Decode(std::string_view raw, std::string& out) const
{
    out.clear();
    std::size_t amp = raw.find('&');
    if (amp == std::string_view::npos) {
        out.assign(raw);
        return;
    }
    while (amp != std::string_view::npos) {
        out.append(raw.substr(0, amp));
        const std::size_t semicolon = raw.find(';', amp);
        if (semicolon == std::string_view::npos)
            Fail(QStringLiteral("a reference \"%1\" has no ';'").arg(Excerpt(raw.substr(amp))));
        const std::string_view entity = raw.substr(amp + 1, semicolon - amp - 1);
        if (entity == "lt")
            out += '<';
        else if (entity == "gt")
            out += '>';
        else if (entity == "amp")
            out += '&';
        else if (entity == "quot")
            out += '"';
        else if (entity == "apos")
            out += '\'';
        else if (entity.size() > 1 && entity[0] == '#') {
            // "&#x41;" and "&#65;" both give 65, the letter A.
            const bool hex = entity[1] == 'x';
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            std::uint32_t code = 0;
            const auto result
                = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            // from_chars stops at the first foreign character, so the end of the digits is checked
            // too: "&#12z;" would otherwise pass as 12. A number too large for 32 bits shows in
            // ec.
            if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size()
                || code == 0 || code > 0x10FFFF)
                Fail(QStringLiteral("the reference \"&%1;\" names no character").arg(Excerpt(entity)));
            AppendUtf8(out, code);
        } else {
            Fail(QStringLiteral("the reference \"&%1;\" is not defined").arg(Excerpt(entity)));
        }
        raw.remove_prefix(semicolon + 1);
        amp = raw.find('&');
    }
    out.append(raw);
}

SheetXmlScanner::Token SheetXmlScanner::Next()
{
    // The end owed by a self-closing tag: "<c/>" gives Start and then End, and the names set by
    // its start tag still hold, so callers need no special case.
    if (pendingEnd_) {
        pendingEnd_ = false;
        token_ = Token::End;
        return token_;
    }
    // The level drops one call late, so that depth() at an End is still that of the element
    // closing. In "<a><b/></a>" both tokens of b report 2, and the end of a reports 1.
    if (token_ == Token::End)
        --depth_;
    // Consumed bytes are dropped only past a whole chunk, since erasing moves the rest of the
    // buffer and would be costly for each token. It must happen between tokens, when no index into
    // the buffer is in use.
    if (pos_ > kChunk) {
        buffer_.erase(0, pos_);
        pos_ = 0;
    }
    for (;;) {
        if (!Ensure(1)) {
            if (depth_ > 0)
                Fail(QStringLiteral("the part ends inside <%1>")
                         .arg(QString::fromStdString(open_[depth_ - 1])));
            token_ = Token::EndOfDocument;
            return token_;
        }
        if (buffer_[pos_] != '<') {
            ReadText();
            if (depth_ > 0) {
                token_ = Token::Text;
                return token_;
            }
            if (!Trim(text_).empty())
                Fail(QStringLiteral("text outside the root element"));
            continue;
        }
        // Comments and instructions make no token and the loop goes on. Text with a comment in its
        // middle therefore arrives as two Text tokens, which a caller has to join.
        if (ReadMarkup())
            return token_;
    }
}

bool SheetXmlScanner::ReadMarkup()
{
    if (!Ensure(2))
        Fail(QStringLiteral("a tag is cut short"));
    const char second = buffer_[pos_ + 1];
    if (second == '/') {
        ReadEndTag();
        return true;
    }
    if (second == '?') {
        const std::size_t end = FindText("?>", pos_ + 2);
        if (end == std::string::npos)
            Fail(QStringLiteral("a processing instruction is not closed"));
        const std::string_view instruction(buffer_.data() + pos_ + 2, end - pos_ - 2);
        // The blank after "xml" keeps other instructions, such as "xml-stylesheet", out of the
        // encoding check.
        if (instruction.starts_with("xml ")) {
            const std::size_t encoding = instruction.find("encoding");
            if (encoding != std::string_view::npos) {
                std::string name(Trim(instruction.substr(encoding + 8)));
                std::transform(
                    name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
                if (!name.starts_with("=\"utf-8\"") && !name.starts_with("='utf-8'")
                    && !name.starts_with("= \"utf-8\""))
                    Fail(QStringLiteral("the worksheet is not UTF-8 text"));
            }
        }
        pos_ = end + 2;
        return false;
    }
    if (second == '!') {
        // Nine bytes are the length of "<![CDATA[". A shorter rest is no error yet: compare takes
        // what is there and finds no match.
        Ensure(9);
        if (buffer_.compare(pos_, 4, "<!--") == 0) {
            const std::size_t end = FindText("-->", pos_ + 4);
            if (end == std::string::npos)
                Fail(QStringLiteral("a comment is not closed"));
            pos_ = end + 3;
            return false;
        }
        if (buffer_.compare(pos_, 9, "<![CDATA[") == 0 && depth_ > 0) {
            const std::size_t end = FindText("]]>", pos_ + 9);
            if (end == std::string::npos)
                Fail(QStringLiteral("a CDATA section is not closed"));
            // Copied without Decode, because '&' stands for itself in a CDATA section.
            text_.assign(buffer_, pos_ + 9, end - pos_ - 9);
            pos_ = end + 3;
            token_ = Token::Text;
            return true;
        }
        Fail(QStringLiteral("a document type definition is not allowed"));
    }
    ReadStartTag();
    return true;
}

void SheetXmlScanner::ReadStartTag()
{
    // The tag ends at the first '>' outside quotes: an attribute value may hold '>'.
    std::size_t i = pos_ + 1;
    char quote = 0;
    for (;; ++i) {
        // Fill may move the buffer, which is why the scan keeps an index and takes `body` only
        // after the closing '>' is found.
        if (i >= buffer_.size() && !Fill())
            Fail(QStringLiteral("a tag is cut short"));
        const char c = buffer_[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        } else if (c == '<') {
            Fail(QStringLiteral("'<' inside a tag"));
        }
    }
    std::string_view body(buffer_.data() + pos_ + 1, i - pos_ - 1);
    // The '>' was found outside quotes, so a slash just before it belongs to the tag and not to a
    // quoted value.
    pendingEnd_ = !body.empty() && body.back() == '/';
    if (pendingEnd_)
        body.remove_suffix(1);
    std::size_t k = 0;
    while (k < body.size() && !IsSpace(body[k]))
        ++k;
    if (k == 0)
        Fail(QStringLiteral("a tag has no name"));
    tag_.assign(body.substr(0, k));
    // A view into tag_, so it must be set again whenever tag_ changes.
    localName_ = LocalPart(tag_);
    attrCount_ = 0;
    for (;;) {
        while (k < body.size() && IsSpace(body[k]))
            ++k;
        if (k >= body.size())
            break;
        const std::size_t equals = body.find('=', k);
        if (equals == std::string_view::npos)
            Fail(QStringLiteral("an attribute of <%1> has no value").arg(QString::fromStdString(tag_)));
        const std::string_view name = Trim(body.substr(k, equals - k));
        k = equals + 1;
        while (k < body.size() && IsSpace(body[k]))
            ++k;
        const char q = k < body.size() ? body[k] : 0;
        const std::size_t close = q == '"' || q == '\'' ? body.find(q, k + 1) : std::string_view::npos;
        if (close == std::string_view::npos)
            Fail(QStringLiteral("an attribute of <%1> is not quoted").arg(QString::fromStdString(tag_)));
        // attrs_ never shrinks, so its strings keep their memory from tag to tag. Entries from
        // attrCount_ on are left from earlier tags and must not be read.
        if (attrCount_ == attrs_.size())
            attrs_.emplace_back();
        Attr& a = attrs_[attrCount_++];
        a.name.assign(name);
        Decode(body.substr(k + 1, close - k - 1), a.value);
        k = close + 1;
    }
    if (++depth_ > maxDepth_)
        Fail(QStringLiteral("elements nest deeper than %1 levels").arg(maxDepth_));
    // Like attrs_, open_ keeps its old entries: only the first depth_ names are open elements. One
    // push is enough, as the depth grows by one at a time.
    if (open_.size() < static_cast<std::size_t>(depth_))
        open_.push_back(tag_);
    else
        open_[static_cast<std::size_t>(depth_ - 1)] = tag_;
    pos_ = i + 1;
    token_ = Token::Start;
}

void SheetXmlScanner::ReadEndTag()
{
    const std::size_t end = Find('>', pos_ + 2);
    if (end == std::string::npos)
        Fail(QStringLiteral("a tag is cut short"));
    const std::string_view name = Trim(std::string_view(buffer_.data() + pos_ + 2, end - pos_ - 2));
    // Compares the full names, prefix included: "</row>" does not close "<x:row>". depth_ is left
    // for the following Next to lower.
    if (depth_ == 0 || open_[static_cast<std::size_t>(depth_ - 1)] != name)
        Fail(QStringLiteral("</%1> closes no open element").arg(Excerpt(name)));
    tag_.assign(name);
    localName_ = LocalPart(tag_);
    pos_ = end + 1;
    token_ = Token::End;
}

void SheetXmlScanner::ReadText()
{
    std::size_t end = Find('<', pos_);
    // Text that runs to the end of the stream is taken whole; if an element is still open, the
    // following Next reports it.
    if (end == std::string::npos)
        end = buffer_.size();
    Decode(std::string_view(buffer_.data() + pos_, end - pos_), text_);
    pos_ = end;
}

// An absent attribute and an empty one look the same. With two names of equal local part, the
// first in the tag wins.
std::string_view SheetXmlScanner::Attribute(std::string_view localName) const
{
    for (std::size_t i = 0; i < attrCount_; ++i)
        if (LocalPart(attrs_[i].name) == localName)
            return attrs_[i].value;
    return {};
}

// Call it on a start tag. It stops with that element's own End as the current token; the ends of
// inner elements are passed over because their depth is greater. A self-closing tag takes a single
// step.
void SheetXmlScanner::SkipElement()
{
    const int depth = depth_;
    while (Next() != Token::EndOfDocument) {
        if (token_ == Token::End && depth_ == depth)
            return;
    }
}

void SheetXmlScanner::Fail(const QString& detail) const
{
    throw XlsxFault(XlsxFaultKind::Damaged, partName_, detail);
}

} // namespace nimbel::intake
