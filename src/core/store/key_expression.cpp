/*
 * Turns the text of an index key or FOR condition into a tree of typed nodes, then evaluates that
 * tree against raw record buffers. The parser reads one token ahead, checks operand types as it
 * joins nodes and raises EDatabaseError for text it rejects, so evaluation does not meet
 * mismatched operands. Field nodes keep just the offset and width found at parse time, so a tree
 * must be given records of that same layout. Character results are written into a buffer whose
 * length the parser has settled, while numbers and dates come back as values and go through
 * NumericKey.
 */
#include "core/store/key_expression.h"
#include "core/store/xbase_text_buffer.h"

#include "core/exceptions.h"
#include "core/store/xbase_text.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

namespace nimbel::store {

namespace expr {

// A logical result can decide a condition but cannot become a key; KeyExpression::Parse refuses
// it.
enum class Type : char { Character = 'C', Numeric = 'N', Date = 'D', Logical = 'L' };

// One node of a parsed expression. Types are settled by the parser, so a node is only ever asked
// for the value of its own type; the other accessors are never reached.
struct Node {
    Node(Type t, int len)
        : type(t)
        , length(len)
    {
    }
    // Trees are destroyed through pointers to this base, so the destructor must be virtual for
    // child nodes and texts to be released.
    virtual ~Node() = default;
    virtual double Number(const char* /*record*/) const { return 0.0; }
    virtual long long Day(const char* /*record*/) const { return 0; }
    virtual void Write(const char* /*record*/, char* /*out*/) const { } // exactly `length` bytes
    virtual bool Truth(const char* /*record*/) const { return false; }

    const Type type;
    // Parents and callers size their buffers from this before Write runs, so an override must fill
    // exactly this many bytes. Nodes of the other types pass 0.
    const int length; // character nodes: bytes of the result, the same for every record
};

} // namespace expr

namespace {

// The parts of a parser message, appended in place (GCC 12 misreads chained operator+ on
// temporary strings as out of bounds and warns).
template <typename... Parts> std::string Joined(const Parts&... parts)
{
    // The parts are appended from left to right. Numbers must go through std::to_string first,
    // because an int would be appended as a single character.
    std::string text;
    ((text += parts), ...);
    return text;
}

using expr::Node;
using expr::Type;
using NodePtr = std::unique_ptr<const Node>;

// In bytes, for character keys; a key of exactly 240 is still accepted.
constexpr int kMaxKeyLength = 240;
// Bounds how many ParseOr, ParseNot and ParseUnary calls are open at once, so that deep nesting
// ends in an error message rather than an exhausted stack. The outermost ParseOr counts as one: 99
// nested brackets pass and the hundredth fails.
constexpr int kMaxDepth = 100;

// --- values -------------------------------------------------------------------------------

struct CharField final : Node {
    CharField(int offset, int width)
        : Node(Type::Character, width)
        , offset(offset)
    {
    }
    void Write(const char* rec, char* out) const override
    {
        // The bytes go out as stored, trailing blanks included, which keeps the length the same
        // for every record.
        std::memcpy(out, rec + offset, static_cast<size_t>(length));
    }
    int offset;
};

struct NumField final : Node {
    NumField(int offset, int width)
        : Node(Type::Numeric, 0)
        , offset(offset)
        , width(width)
    {
    }
    double Number(const char* rec) const override
    {
        // Asterisks (a value that overflowed its field) read as 0, as a blank field does.
        double v = 0.0;
        // The view is bounded by the width because fields lie end to end in the record, with no
        // terminator between them.
        return ParseNumericField(std::string_view(rec + offset, static_cast<size_t>(width)), v) ? v : 0.0;
    }
    int offset;
    int width;
};

// ParseCall looks for this exact type to replace DTOS of a plain field by DtosOfField, and reads
// offset and width from it.
struct DateField final : Node {
    DateField(int offset, int width)
        : Node(Type::Date, 0)
        , offset(offset)
        , width(width)
    {
    }
    long long Day(const char* rec) const override
    {
        // A date that is not a calendar date reads as the empty date.
        long long day = 0;
        return JulianFromDateField(std::string_view(rec + offset, static_cast<size_t>(width)), day) ? day : 0;
    }
    int offset;
    int width;
};

// An empty literal has length 0 and adds nothing to a concatenation.
struct TextLiteral final : Node {
    explicit TextLiteral(std::string_view s)
        : Node(Type::Character, static_cast<int>(s.size()))
        , text(s)
    {
    }
    void Write(const char*, char* out) const override { std::memcpy(out, text.data(), text.size()); }
    // An own copy: the token's view points into the text handed to Parse, and the tree outlives
    // that call.
    std::string text;
};

struct NumberLiteral final : Node {
    explicit NumberLiteral(double v)
        : Node(Type::Numeric, 0)
        , value(v)
    {
    }
    double Number(const char*) const override { return value; }
    double value;
};

struct LogicalLiteral final : Node {
    explicit LogicalLiteral(bool v)
        : Node(Type::Logical, 0)
        , value(v)
    {
    }
    bool Truth(const char*) const override { return value; }
    bool value;
};

// --- operators ----------------------------------------------------------------------------

struct Concat final : Node {
    // The base class is initialised before the members, so both lengths are read while l and r
    // still own their nodes.
    Concat(NodePtr l, NodePtr r)
        : Node(Type::Character, l->length + r->length)
        , left(std::move(l))
        , right(std::move(r))
    {
    }
    void Write(const char* rec, char* out) const override
    {
        left->Write(rec, out);
        // The right part starts where the left part's fixed length ends. A 6-byte field followed
        // by an 8-byte DTOS puts the date at byte 6 of 14 in every record, even when the field is
        // blank.
        right->Write(rec, out + left->length);
    }
    NodePtr left, right;
};

struct Arithmetic final : Node {
    Arithmetic(NodePtr l, NodePtr r, bool minus)
        : Node(Type::Numeric, 0)
        , left(std::move(l))
        , right(std::move(r))
        , minus(minus)
    {
    }
    double Number(const char* rec) const override
    {
        const double a = left->Number(rec);
        const double b = right->Number(rec);
        return minus ? a - b : a + b;
    }
    NodePtr left, right;
    bool minus;
};

struct Negate final : Node {
    explicit Negate(NodePtr x)
        : Node(Type::Numeric, 0)
        , operand(std::move(x))
    {
    }
    double Number(const char* rec) const override { return -operand->Number(rec); }
    NodePtr operand;
};

// date ± days; the fraction of a day is dropped, as xBase date arithmetic does.
struct DateShift final : Node {
    DateShift(NodePtr date, NodePtr days, bool minus)
        : Node(Type::Date, 0)
        , date(std::move(date))
        , days(std::move(days))
        , minus(minus)
    {
    }
    long long Day(const char* rec) const override
    {
        // A shift far beyond any date (years 1 to 9999 span some 3.7 million days) gives a day
        // that no date has, rather than a day count that overflows.
        constexpr double kFarthest = 1e9;
        const double shift = days->Number(rec);
        // NaN is replaced first, since clamp would pass it through and converting it to an integer
        // is undefined. Truncation goes towards zero: 2.9 counts as 2 days and -2.9 as -2. The
        // clamp also makes negating n below free of overflow.
        const auto n = static_cast<long long>(
            std::isnan(shift) ? 0 : std::clamp(std::trunc(shift), -kFarthest, kFarthest));
        return date->Day(rec) + (minus ? -n : n);
    }
    NodePtr date, days;
    bool minus;
};

struct DateDifference final : Node {
    DateDifference(NodePtr l, NodePtr r)
        : Node(Type::Numeric, 0)
        , left(std::move(l))
        , right(std::move(r))
    {
    }
    double Number(const char* rec) const override
    {
        // An empty date enters as day 0, so subtracting one gives the other date's whole day
        // number.
        return static_cast<double>(left->Day(rec) - right->Day(rec));
    }
    NodePtr left, right;
};

// Serves computed dates such as DTOS(D + 30); a bare date field gets DtosOfField instead.
struct Dtos final : Node {
    explicit Dtos(NodePtr d)
        : Node(Type::Character, 8)
        , date(std::move(d))
    {
    }
    void Write(const char* rec, char* out) const override { detail::FormatDtos(date->Day(rec), out); }
    NodePtr date;
};

// DTOS of a D field is the field's own text when that is a date: no round trip through the day.
struct DtosOfField final : Node {
    DtosOfField(int offset, int width)
        : Node(Type::Character, 8)
        , offset(offset)
        , width(width)
    {
    }
    void Write(const char* rec, char* out) const override
    {
        long long day = 0;
        // The parsed day is used as a check and then dropped; the stored digits themselves are
        // copied. Another width, an invalid date or an empty one gives eight blanks, so the part
        // keeps its length of 8.
        if (width == 8 && JulianFromDateField(std::string_view(rec + offset, 8), day) && day != 0)
            std::memcpy(out, rec + offset, 8);
        else
            std::memset(out, ' ', 8);
    }
    int offset;
    int width;
};

struct StrCall final : Node {
    // The width becomes the node's length, so the buffer layout and the formatter work from one
    // value. ParseCall has already limited it to 1 to 255, and the decimals to 0 up to the width.
    StrCall(NodePtr n, int width, int decimals, bool zeros)
        : Node(Type::Character, width)
        , number(std::move(n))
        , decimals(decimals)
        , zeros(zeros)
    {
    }
    void Write(const char* rec, char* out) const override
    {
        const double v = number->Number(rec);
        if (zeros)
            detail::FormatStrZero(v, length, decimals, out);
        else
            detail::FormatStr(v, length, decimals, out);
    }
    NodePtr number;
    int decimals;
    bool zeros;
};

// --- conditions ---------------------------------------------------------------------------

enum class Relation { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

// Takes a negative, zero or positive order. The tests are against 0 because string_view::compare
// does not promise exactly -1 or 1.
bool Holds(Relation rel, int order)
{
    switch (rel) {
    case Relation::Equal:
        return order == 0;
    case Relation::NotEqual:
        return order != 0;
    case Relation::Less:
        return order < 0;
    case Relation::Greater:
        return order > 0;
    case Relation::LessEqual:
        return order <= 0;
    case Relation::GreaterEqual:
        return order >= 0;
    }
    // The cases cover all enumerators, so this is reached only with a value outside the
    // enumeration.
    return false;
}

// Uses < alone. If either number is NaN both tests are false and the result is 0, as for equal
// values.
template <typename T> int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Returns a view into the caller's buffer, which must stay alive while the view is used. Text made
// up of blanks becomes empty; tabs are kept.
std::string_view RightTrimmed(const char* p, int n)
{
    while (n > 0 && p[n - 1] == ' ')
        --n;
    return { p, static_cast<size_t>(n) };
}

struct Comparison final : Node {
    Comparison(NodePtr l, NodePtr r, Relation rel)
        : Node(Type::Logical, 0)
        , left(std::move(l))
        , right(std::move(r))
        , relation(rel)
    {
    }
    bool Truth(const char* rec) const override { return Holds(relation, Compare(rec)); }

    int Compare(const char* rec) const
    {
        // ParseComparison admits only operands of one type and refuses logical ones, so the left
        // type speaks for both sides and the default case means text.
        switch (left->type) {
        case Type::Numeric:
            return Order(left->Number(rec), right->Number(rec));
        case Type::Date:
            return Order(left->Day(rec), right->Day(rec));
        default:
            return CompareText(rec);
        }
    }

    // Strings compare as unsigned bytes after dropping trailing blanks on both sides, so "AB" and
    // "AB  " are equal for = and ==. xBase's prefix rule for = (SET EXACT OFF) is not followed:
    // every condition of our tables compares numbers, and exact is the safer reading.
    int CompareText(const char* rec) const
    {
        // The stack buffer holds both operands up to 512 bytes together, sparing an allocation per
        // record. Operands of 300 and 250 bytes need 550, so the string provides the space
        // instead.
        char local[512];
        std::string large;
        const size_t need = static_cast<size_t>(left->length + right->length);
        char* buf = local;
        if (need > sizeof local) {
            large.resize(need);
            buf = large.data();
        }
        left->Write(rec, buf);
        right->Write(rec, buf + left->length);
        // Trimming comes after both writes, because Write fills the full length and the right
        // operand's place depends on the untrimmed left length.
        const std::string_view a = RightTrimmed(buf, left->length);
        const std::string_view b = RightTrimmed(buf + left->length, right->length);
        return a.compare(b); // char_traits<char> compares as unsigned char
    }

    NodePtr left, right;
    Relation relation;
};

struct Logic final : Node {
    Logic(NodePtr l, NodePtr r, bool isAnd)
        : Node(Type::Logical, 0)
        , left(std::move(l))
        , right(std::move(r))
        , isAnd(isAnd)
    {
    }
    bool Truth(const char* rec) const override
    {
        // The right side is evaluated only when the left one has not already settled the result.
        return isAnd ? (left->Truth(rec) && right->Truth(rec)) : (left->Truth(rec) || right->Truth(rec));
    }
    NodePtr left, right;
    bool isAnd;
};

struct NotNode final : Node {
    explicit NotNode(NodePtr x)
        : Node(Type::Logical, 0)
        , operand(std::move(x))
    {
    }
    bool Truth(const char* rec) const override { return !operand->Truth(rec); }
    NodePtr operand;
};

// --- tokens -------------------------------------------------------------------------------

enum class Tok {
    End,
    Name,
    Number,
    String,
    LParen,
    RParen,
    Comma,
    Plus,
    Minus,
    Equal,
    // ParseComparison gives = and == the same relation.
    ExactEqual,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    And,
    Or,
    Not,
    True,
    False
};

// The text is a view into the expression string, so a token is valid only while that string lives
// unchanged. Copying a token copies no characters.
struct Token {
    Tok kind = Tok::End;
    std::string_view text; // names: the name; strings: the contents without quotes
    double number = 0.0;
    size_t pos = 0; // 0-based offset in the expression text
};

// A digit cannot start a name, so 2A is read as the number 2 followed by the name A, which the
// parser then rejects as unexpected.
bool IsNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// LexDotted uses this for operator words too, so .and. and .AND. are the same operator.
bool SameFieldName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Lets ParseCall compare function names without regard to case, and gives names in error messages
// one form.
std::string Upper(std::string_view s)
{
    std::string u(s);
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

const char* TypeName(Type t)
{
    switch (t) {
    case Type::Character:
        return "character";
    case Type::Numeric:
        return "numeric";
    case Type::Date:
        return "date";
    case Type::Logical:
        return "logical";
    }
    return "unknown";
}

// --- parser -------------------------------------------------------------------------------

class Parser {
public:
    // Keeps references to the text and the fields and the bare pointer to the label, so all three
    // must outlive the parser. The first token is read here, which means that construction itself
    // can throw.
    Parser(const std::string& text, const FieldList& fields, const char* what)
        : text_(text)
        , fields_(fields)
        , what_(what)
    {
        Advance();
    }

    // To be called once, as it uses up the tokens. The expression must cover the whole text: with
    // a known field A, the text A B fails on B at position 3.
    NodePtr ParseAll()
    {
        NodePtr root = ParseOr();
        if (tok_.kind != Tok::End)
            Fail("unexpected " + Describe(tok_) + " at position " + std::to_string(tok_.pos + 1));
        return root;
    }

    // Public so that the two Parse functions can report their own findings with the same label and
    // text. Since it does not return, functions such as MakeSum can end in it without a return
    // statement.
    [[noreturn]] void Fail(const std::string& cause) const
    {
        throw EDatabaseError(QString::fromStdString(std::string(what_) + " \"" + text_ + "\": " + cause));
    }

private:
    // Lexer: reads the token at pos_ into tok_.
    void Advance()
    {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
            ++pos_;
        // The reset drops the previous token's text and number. At the end of the text the kind
        // stays End, and further calls give End again.
        tok_ = Token {};
        tok_.pos = pos_;
        if (pos_ >= text_.size())
            return;
        const char c = text_[pos_];
        if (IsNameStart(c))
            return LexName();
        // A dot begins a number only when a digit follows, so .5 is a number while .T. goes on to
        // LexDotted. This test must therefore come before the one for a plain dot.
        if (IsDigit(c) || (c == '.' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1])))
            return LexNumber();
        if (c == '.')
            return LexDotted();
        if (c == '\'' || c == '"')
            return LexString(c);
        LexSymbol(c);
    }

    void LexName()
    {
        const size_t start = pos_;
        while (pos_ < text_.size() && IsNameChar(text_[pos_]))
            ++pos_;
        tok_.kind = Tok::Name;
        tok_.text = std::string_view(text_).substr(start, pos_ - start);
    }

    void LexNumber()
    {
        const size_t start = pos_;
        // Takes nothing when the number starts with its dot, as .5 does; the block below then
        // reads the dot and the digits.
        while (pos_ < text_.size() && IsDigit(text_[pos_]))
            ++pos_;
        // The dot is taken only with a digit behind it. In 1.AND. the number is 1 and the dot is
        // left to open the operator.
        if (pos_ < text_.size() && text_[pos_] == '.' && pos_ + 1 < text_.size()
            && IsDigit(text_[pos_ + 1])) {
            ++pos_;
            while (pos_ < text_.size() && IsDigit(text_[pos_]))
                ++pos_;
        }
        tok_.kind = Tok::Number;
        tok_.text = std::string_view(text_).substr(start, pos_ - start);
        // from_chars ignores the locale, so the decimal sign is a dot everywhere. Signs and
        // exponents do not reach it, as the scan above admits only digits and one dot.
        std::from_chars(
            tok_.text.data(), tok_.text.data() + tok_.text.size(), tok_.number, std::chars_format::fixed);
    }

    void LexDotted()
    {
        const size_t close = text_.find('.', pos_ + 1);
        // Without a closing dot the word is empty, matches nothing below and ends in the error.
        // Blanks inside the dots count as part of the word, so ". AND ." is rejected as well.
        const std::string_view word = close == std::string::npos
            ? std::string_view()
            : std::string_view(text_).substr(pos_ + 1, close - pos_ - 1);
        static constexpr std::pair<std::string_view, Tok> words[] = { { "AND", Tok::And }, { "OR", Tok::Or },
            { "NOT", Tok::Not }, { "T", Tok::True }, { "F", Tok::False } };
        for (const auto& [name, kind] : words) {
            if (!word.empty() && SameFieldName(word, name)) {
                tok_.kind = kind;
                tok_.text = std::string_view(text_).substr(pos_, close - pos_ + 1);
                pos_ = close + 1;
                return;
            }
        }
        Fail("unknown operator at position " + std::to_string(pos_ + 1));
    }

    void LexString(char quote)
    {
        // There is no escape sign: the string runs to the next quote of the kind that opened it.
        // The other kind may stand inside, so "it's" is one string.
        const size_t close = text_.find(quote, pos_ + 1);
        if (close == std::string::npos)
            Fail("unterminated string starting at position " + std::to_string(pos_ + 1));
        tok_.kind = Tok::String;
        tok_.text = std::string_view(text_).substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
    }

    void LexSymbol(char c)
    {
        // The zero byte stands for the end of the text, so the tests for two-character operators
        // need no bounds check of their own.
        const char next = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
        Tok kind = Tok::End;
        size_t len = 1;
        switch (c) {
        case '(':
            kind = Tok::LParen;
            break;
        case ')':
            kind = Tok::RParen;
            break;
        case ',':
            kind = Tok::Comma;
            break;
        case '+':
            kind = Tok::Plus;
            break;
        case '-':
            kind = Tok::Minus;
            break;
        case '#':
            kind = Tok::NotEqual;
            break;
        case '=':
            kind = next == '=' ? Tok::ExactEqual : Tok::Equal;
            break;
        case '!':
            kind = next == '=' ? Tok::NotEqual : Tok::Not;
            break;
        case '<':
            kind = next == '=' ? Tok::LessEqual : (next == '>' ? Tok::NotEqual : Tok::Less);
            break;
        case '>':
            kind = next == '=' ? Tok::GreaterEqual : Tok::Greater;
            break;
        default:
            Fail(Joined("unexpected character '", c, "' at position ", std::to_string(pos_ + 1)));
        }
        // Must agree with the switch above: the second character is consumed exactly when it
        // helped choose the token. <> is the one pair that does not end in =. A two-character
        // operator added above but not here would leave its second character to be read as a token
        // of its own.
        if ((c == '=' || c == '!' || c == '<' || c == '>') && (next == '=' || (c == '<' && next == '>')))
            len = 2;
        tok_.kind = kind;
        tok_.text = std::string_view(text_).substr(pos_, len);
        pos_ += len;
    }

    static std::string Describe(const Token& t)
    {
        if (t.kind == Tok::End)
            return "end of text";
        // Shown in single quotes whichever quotes the expression used, since the token keeps only
        // the contents.
        if (t.kind == Tok::String)
            return "string '" + std::string(t.text) + "'";
        return "'" + std::string(t.text) + "'";
    }

    void Expect(Tok kind, const char* what)
    {
        if (tok_.kind != kind)
            Fail(Joined("expected ", what, ", found ", Describe(tok_), " at position ",
                std::to_string(tok_.pos + 1)));
        Advance();
    }

    // Grammar, lowest precedence first: .OR., .AND., .NOT., comparison, + and -, unary sign.
    NodePtr ParseOr()
    {
        // Brackets and function arguments come back through here, so this count covers their
        // nesting. When Fail throws, the count stays raised; the parser is not used after that.
        if (++depth_ > kMaxDepth)
            Fail("nested too deeply");
        // ParseAnd takes a whole chain of .AND. before returning, so A .OR. B .AND. C groups as A
        // .OR. (B .AND. C).
        NodePtr left = ParseAnd();
        while (tok_.kind == Tok::Or) {
            Advance();
            left = MakeLogic(std::move(left), ParseAnd(), false);
        }
        --depth_;
        return left;
    }

    NodePtr ParseAnd()
    {
        NodePtr left = ParseNot();
        while (tok_.kind == Tok::And) {
            Advance();
            left = MakeLogic(std::move(left), ParseNot(), true);
        }
        return left;
    }

    NodePtr ParseNot()
    {
        if (tok_.kind != Tok::Not)
            return ParseComparison();
        // A run of .NOT. recurses without passing through ParseOr, so it needs its own count.
        if (++depth_ > kMaxDepth)
            Fail("nested too deeply");
        Advance();
        // The operand is another .NOT. or a whole comparison, so .NOT. A = B negates the
        // comparison and not A.
        NodePtr operand = ParseNot();
        --depth_;
        Require(*operand, Type::Logical, ".NOT.");
        return std::make_unique<NotNode>(std::move(operand));
    }

    NodePtr ParseComparison()
    {
        NodePtr left = ParseSum();
        Relation rel;
        switch (tok_.kind) {
        case Tok::Equal:
        case Tok::ExactEqual:
            rel = Relation::Equal;
            break;
        case Tok::NotEqual:
            rel = Relation::NotEqual;
            break;
        case Tok::Less:
            rel = Relation::Less;
            break;
        case Tok::Greater:
            rel = Relation::Greater;
            break;
        case Tok::LessEqual:
            rel = Relation::LessEqual;
            break;
        case Tok::GreaterEqual:
            rel = Relation::GreaterEqual;
            break;
        default:
            // Without a relation sign the sum is the result, whatever its type; this is the way
            // key expressions pass through the condition levels.
            return left;
        }
        // Copied for the error message before Advance replaces the token.
        const std::string op(tok_.text);
        Advance();
        NodePtr right = ParseSum();
        // Comparison relies on this check, as it chooses the accessor from the left operand alone.
        // Two logical values are refused even though their types agree.
        if (left->type != right->type || left->type == Type::Logical)
            Fail(Joined(
                "cannot compare ", TypeName(left->type), " with ", TypeName(right->type), " using ", op));
        // Comparisons do not chain: in A < B < C the second sign is left over and is reported as
        // an error by the caller that meets it.
        return std::make_unique<Comparison>(std::move(left), std::move(right), rel);
    }

    NodePtr ParseSum()
    {
        NodePtr left = ParseUnary();
        while (tok_.kind == Tok::Plus || tok_.kind == Tok::Minus) {
            const bool minus = tok_.kind == Tok::Minus;
            Advance();
            // Looping rather than recursing groups from the left: 10 - 3 - 2 becomes (10 - 3) - 2,
            // which is 5 and not 9.
            left = MakeSum(std::move(left), ParseUnary(), minus);
        }
        return left;
    }

    NodePtr ParseUnary()
    {
        if (tok_.kind != Tok::Minus && tok_.kind != Tok::Plus)
            return ParsePrimary();
        const bool minus = tok_.kind == Tok::Minus;
        if (++depth_ > kMaxDepth)
            Fail("nested too deeply");
        Advance();
        // The sign takes just the next signed or primary value, so -A + B is (-A) + B.
        NodePtr operand = ParseUnary();
        --depth_;
        Require(*operand, Type::Numeric, minus ? "unary -" : "unary +");
        // A unary plus is checked for type but adds no node.
        if (!minus)
            return operand;
        return std::make_unique<Negate>(std::move(operand));
    }

    NodePtr ParsePrimary()
    {
        // A copy, because Advance overwrites tok_. Its text stays usable, as the view points into
        // the expression and not into the token.
        const Token t = tok_;
        switch (t.kind) {
        case Tok::Number:
            Advance();
            return std::make_unique<NumberLiteral>(t.number);
        case Tok::String:
            Advance();
            return std::make_unique<TextLiteral>(t.text);
        case Tok::True:
        case Tok::False:
            Advance();
            return std::make_unique<LogicalLiteral>(t.kind == Tok::True);
        case Tok::LParen: {
            Advance();
            NodePtr inner = ParseOr();
            Expect(Tok::RParen, "')'");
            return inner;
        }
        case Tok::Name:
            Advance();
            // A name is a function only when an opening bracket follows, so a field called STR can
            // still be used by itself.
            if (tok_.kind == Tok::LParen)
                return ParseCall(t.text);
            return MakeField(t.text);
        default:
            Fail("expected a value, found " + Describe(t) + " at position " + std::to_string(t.pos + 1));
        }
    }

    NodePtr ParseCall(std::string_view name)
    {
        Advance(); // '('
        const std::string fn = Upper(name);
        // Tested before the argument is parsed, so an unknown function is reported ahead of any
        // error inside its brackets.
        if (fn != "DTOS" && fn != "STR" && fn != "STRZERO")
            Fail("unknown function " + fn);
        NodePtr arg = ParseOr();
        if (fn == "DTOS") {
            Require(*arg, Type::Date, "DTOS");
            Expect(Tok::RParen, "')'");
            // Brackets add no node, so DTOS((D)) is recognised here as well. The field node is
            // dropped with arg once its offset and width are copied.
            if (const auto* field = dynamic_cast<const DateField*>(arg.get()))
                return std::make_unique<DtosOfField>(field->offset, field->width);
            return std::make_unique<Dtos>(std::move(arg));
        }
        Require(*arg, Type::Numeric, fn.c_str());
        // STR and STRZERO without a width give 10 bytes and no decimals. Decimals can be given
        // only after a width.
        int width = 10;
        int decimals = 0;
        if (tok_.kind == Tok::Comma) {
            Advance();
            width = ConstantArgument(fn, "width", 1, 255);
            if (tok_.kind == Tok::Comma) {
                Advance();
                decimals = ConstantArgument(fn, "decimals", 0, width);
            }
        }
        Expect(Tok::RParen, "')'");
        return std::make_unique<StrCall>(std::move(arg), width, decimals, fn == "STRZERO");
    }

    // Width and decimals must be whole number constants: a key has one length for all records.
    int ConstantArgument(const std::string& fn, const char* what, int low, int high)
    {
        const Token t = tok_;
        // Only a bare number token passes. 8.0 counts as whole and 8.5 does not; -1 starts with a
        // minus token and fails here, while 5+5 passes its first 5 and fails at the plus in the
        // caller. The range is checked before the cast below, so the value fits an int.
        if (t.kind != Tok::Number || t.number != std::floor(t.number) || t.number < low || t.number > high)
            Fail(fn + " " + what + " must be a whole number from " + std::to_string(low) + " to "
                + std::to_string(high) + ", found " + Describe(t));
        Advance();
        return static_cast<int>(t.number);
    }

    NodePtr MakeField(std::string_view name) const
    {
        const int index = FindField(fields_, name);
        if (index < 0)
            Fail("unknown field " + Upper(name));
        const FieldDef& f = fields_[static_cast<size_t>(index)];
        switch (f.type) {
        case 'C':
            return std::make_unique<CharField>(f.offset, f.width);
        case 'N':
            return std::make_unique<NumField>(f.offset, f.width);
        case 'D':
            return std::make_unique<DateField>(f.offset, f.width);
        default:
            Fail("field " + f.name + " has type " + std::string(1, f.type)
                + ", which expressions do not support");
        }
    }

    NodePtr MakeSum(NodePtr left, NodePtr right, bool minus) const
    {
        const Type a = left->type;
        const Type b = right->type;
        if (!minus && a == Type::Character && b == Type::Character)
            return std::make_unique<Concat>(std::move(left), std::move(right));
        if (a == Type::Numeric && b == Type::Numeric)
            return std::make_unique<Arithmetic>(std::move(left), std::move(right), minus);
        if (a == Type::Date && b == Type::Numeric)
            return std::make_unique<DateShift>(std::move(left), std::move(right), minus);
        // 5 + D is D shifted by 5, so the operands are swapped to put the date first. A number
        // minus a date has no such reading and falls through to the error.
        if (!minus && a == Type::Numeric && b == Type::Date)
            return std::make_unique<DateShift>(std::move(right), std::move(left), false);
        if (minus && a == Type::Date && b == Type::Date)
            return std::make_unique<DateDifference>(std::move(left), std::move(right));
        // The order of the type names follows the wording: N - D gives "cannot subtract date from
        // numeric", and C + N gives "cannot add numeric to character".
        Fail(Joined(
            "cannot ", minus ? "subtract " : "add ", TypeName(b), minus ? " from " : " to ", TypeName(a)));
    }

    NodePtr MakeLogic(NodePtr left, NodePtr right, bool isAnd) const
    {
        const char* op = isAnd ? ".AND." : ".OR.";
        Require(*left, Type::Logical, op);
        Require(*right, Type::Logical, op);
        return std::make_unique<Logic>(std::move(left), std::move(right), isAnd);
    }

    void Require(const Node& node, Type type, const char* where) const
    {
        if (node.type != type)
            Fail(Joined(where, " needs a ", TypeName(type), " value, not ", TypeName(node.type)));
    }

    const std::string& text_;
    const FieldList& fields_;
    const char* what_;
    // Stands just past tok_, where the search for the next token begins.
    size_t pos_ = 0;
    Token tok_;
    int depth_ = 0;
};

bool IsBlank(const std::string& text)
{
    // These are the same two characters that Advance skips, so a text is blank exactly when the
    // lexer finds no token in it.
    return text.find_first_not_of(" \t") == std::string::npos;
}

} // namespace

KeyExpression KeyExpression::Parse(const std::string& text, const FieldList& fields)
{
    // Built before the test for blank text because the error is raised through it; blank text
    // merely gives it an End token.
    Parser parser(text, fields, "Key expression");
    if (IsBlank(text))
        parser.Fail("the expression is empty");
    NodePtr root = parser.ParseAll();
    KeyExpression key;
    key.text_ = text;
    switch (root->type) {
    case Type::Character:
        key.type_ = KeyType::Character;
        key.length_ = root->length;
        // A quoted string with nothing in it parses, but leaves no bytes to index.
        if (key.length_ == 0)
            parser.Fail("the key is empty");
        // The sum over all parts counts: a 200-byte field plus STR(N, 50) gives 250 and is refused
        // here, before any record is read.
        if (key.length_ > kMaxKeyLength)
            parser.Fail("the key is " + std::to_string(key.length_) + " bytes long, more than "
                + std::to_string(kMaxKeyLength));
        break;
    case Type::Numeric:
        key.type_ = KeyType::Numeric;
        key.length_ = 8;
        break;
    case Type::Date:
        // Dates share the numeric key form: Evaluate converts the day number to a double and
        // passes it to NumericKey.
        key.type_ = KeyType::Date;
        key.length_ = 8;
        break;
    case Type::Logical:
        // Fail does not return, so the case needs no break and no key is built from a logical
        // root.
        parser.Fail("a logical expression cannot be an index key");
    }
    key.root_ = std::move(root);
    return key;
}

std::string KeyExpression::Evaluate(const char* record) const
{
    // An object that did not come from Parse has no tree and yields an empty key.
    if (!root_)
        return {};
    switch (type_) {
    case KeyType::Numeric:
        return NumericKey(root_->Number(record));
    case KeyType::Date:
        return NumericKey(static_cast<double>(root_->Day(record)));
    case KeyType::Character:
        break;
    }
    // Write has no bounds check and relies on length_, which Parse took from this same root.
    // Trailing blanks stay in the key, so character keys of one expression all have the same
    // length.
    std::string key(static_cast<size_t>(length_), ' ');
    root_->Write(record, key.data());
    return key;
}

ForCondition ForCondition::Parse(const std::string& text, const FieldList& fields)
{
    ForCondition condition;
    condition.text_ = text;
    // Unlike a key, a condition may be blank. The root then stays null and Evaluate accepts every
    // record.
    if (IsBlank(text))
        return condition;
    Parser parser(text, fields, "FOR condition");
    NodePtr root = parser.ParseAll();
    // Numbers and fields are not read as truth values. A logical root comes from a comparison, a
    // logical operator, or .T. and .F., as MakeField knows no logical field type.
    if (root->type != Type::Logical)
        parser.Fail(Joined("the condition is ", TypeName(root->type), ", not logical"));
    condition.root_ = std::move(root);
    return condition;
}

bool ForCondition::Evaluate(const char* record) const
{
    return !root_ || root_->Truth(record);
}

} // namespace nimbel::store
