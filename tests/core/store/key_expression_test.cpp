/*
 * Checks that index key expressions and FOR conditions parse, evaluate and fail as an xBase
 * engine's would. The early tests build a record buffer in memory, parse a text against its field
 * list, evaluate it on the raw bytes and compare the type, length and exact key bytes or the truth
 * value. The last test does the same with sample tables from disk: it computes the keys of the
 * records, sorts them and expects the order listed in a text file beside each table. Parsing needs
 * only the field list, so one parsed expression can be evaluated on many record buffers.
 */
#include "core/store/key_expression.h"

#include "core/exceptions.h"
#include "core/store/xbase_text.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace nimbel::store {
namespace {

// One record buffer laid out as a table would hold it: deletion flag, then the fields.
class Record {
public:
    // Offsets given by the caller are overwritten: the first field starts at 1, after the deletion
    // flag, and each next one follows the width before it. With widths 8, 8 and 3 the offsets are
    // 1, 9 and 17. The buffer starts as blanks, so a field that is not set reads as empty.
    explicit Record(std::vector<FieldDef> defs)
        : fields_(std::move(defs))
    {
        int offset = 1;
        for (FieldDef& f : fields_) {
            f.offset = offset;
            offset += f.width;
        }
        bytes_.assign(static_cast<size_t>(offset), ' ');
    }

    // Text as the table stores it: C left-aligned, N right-aligned, D as given.
    Record& Set(const std::string& name, std::string_view text)
    {
        // The field must exist and the text must fit its width, since the position below is
        // computed from both.
        const int i = FindField(fields_, name);
        EXPECT_GE(i, 0) << name;
        const FieldDef& f = fields_[static_cast<size_t>(i)];
        const auto width = static_cast<size_t>(f.width);
        EXPECT_LE(text.size(), width) << name;
        // Numbers end at the right edge: "2" in a field of width 2 goes to position 1 and is
        // stored as " 2".
        const size_t at = f.type == 'N' ? width - text.size() : 0;
        // The whole field is blanked first, so a short value leaves nothing of a longer earlier
        // one. Both replacements keep the buffer's length.
        bytes_.replace(static_cast<size_t>(f.offset), width, width, ' ');
        bytes_.replace(static_cast<size_t>(f.offset) + at, text.size(), text);
        return *this;
    }

    const FieldList& fields() const { return fields_; }
    // The pointer belongs to this record, so the record must outlive its use.
    const char* data() const { return bytes_.data(); }

private:
    FieldList fields_;
    std::string bytes_;
};

// Turns hex pairs separated by blanks into raw bytes. Keys hold zero bytes, at which a plain C
// string would end, so the result is built one character at a time: "C0 04 00" gives three bytes.
std::string Bytes(const char* hex)
{
    std::string out;
    std::istringstream in(hex);
    unsigned value = 0;
    while (in >> std::hex >> value)
        out += static_cast<char>(value);
    return out;
}

// Every field that the project's keys and conditions name.
Record ProjectRecord()
{
    // The last number of each entry is the offset, left at 0 because the Record constructor fills
    // it in. The widths add up to 114, so the buffer is 115 bytes with the flag.
    return Record({ { "DATEMES", 'D', 8, 0, 0 }, { "TIMEMES", 'C', 8, 0, 0 }, { "POL", 'C', 3, 0, 0 },
        { "MAT", 'N', 2, 0, 0 }, { "SUR", 'N', 8, 0, 0 }, { "CONC", 'N', 20, 6, 0 },
        { "JOUR", 'N', 20, 6, 0 }, { "MIP", 'N', 1, 0, 0 }, { "CONCE", 'N', 20, 6, 0 },
        { "EVENT", 'N', 3, 0, 0 }, { "INFLOW", 'N', 20, 6, 0 }, { "CODE", 'C', 1, 0, 0 } });
}

struct KeyCase {
    const char* expression;
    // Field name and text for the fields to fill; the others stay blank.
    std::vector<std::pair<std::string, std::string>> values;
    KeyType type;
    int length;
    std::string key;
};

TEST(KeyExpression, ProjectKeysGiveLengthAndBytes)
{
    // Numeric keys are big-endian doubles changed so that byte order equals number order: the sign
    // bit is flipped for values from zero up, and all bits are inverted for negative ones. 2.5 is
    // 40 04 00.. and becomes C0 04 00..; -1 is BF F0 00.. and becomes 40 0F FF... Date keys encode
    // the Julian day the same way, 2451544 for 19991231. Blank or starred numbers, empty dates and
    // impossible dates such as 20240230 give the key of zero.
    const KeyCase cases[] = {
        { "DTOS(DATEMES)+TIMEMES", { { "DATEMES", "20240229" }, { "TIMEMES", "13:06:00" } },
            KeyType::Character, 16, "2024022913:06:00" },
        { "DTOS(DATEMES)+TIMEMES", {}, KeyType::Character, 16, std::string(16, ' ') },
        { "POL+STRZERO(MAT,2)+STRZERO(SUR,8)+STR(CONC,20,6)",
            { { "POL", "TKN" }, { "MAT", "2" }, { "SUR", "100" }, { "CONC", "79.997129" } },
            KeyType::Character, 33, "TKN0200000100           79.997129" },
        { "POL+STRZERO(MAT,2)+STRZERO(SUR,8)+STR(CONC,20,6)", { { "POL", "NO" }, { "CONC", "-0.000001" } },
            KeyType::Character, 33, "NO 0000000000           -0.000001" },
        { "STRZERO(JOUR,20)", { { "JOUR", "30.000000" } }, KeyType::Character, 20, "00000000000000000030" },
        { "STRZERO(JOUR,20)", { { "JOUR", "-1.000000" } }, KeyType::Character, 20, "-0000000000000000001" },
        { "STRZERO(MIP,1)+STRZERO(CONCE,20,6)", { { "MIP", "2" }, { "CONCE", "1.500000" } },
            KeyType::Character, 21, "20000000000001.500000" },
        { "STRZERO(MIP,1)+STRZERO(EVENT,3)", { { "MIP", "3" }, { "EVENT", "42" } }, KeyType::Character, 4,
            "3042" },
        { "DTOS(DATEMES)", { { "DATEMES", "19991231" } }, KeyType::Character, 8, "19991231" },
        { "DTOS(DATEMES)", {}, KeyType::Character, 8, "        " },
        { "INFLOW", { { "INFLOW", "2.500000" } }, KeyType::Numeric, 8, Bytes("C0 04 00 00 00 00 00 00") },
        { "INFLOW", { { "INFLOW", "-1.000000" } }, KeyType::Numeric, 8, Bytes("40 0F FF FF FF FF FF FF") },
        { "INFLOW", {}, KeyType::Numeric, 8, Bytes("80 00 00 00 00 00 00 00") },
        { "INFLOW", { { "INFLOW", "********************" } }, KeyType::Numeric, 8,
            Bytes("80 00 00 00 00 00 00 00") },
        { "CODE", { { "CODE", "3" } }, KeyType::Character, 1, "3" },
        { "DATEMES", { { "DATEMES", "19991231" } }, KeyType::Date, 8, Bytes("C1 42 B4 2C 00 00 00 00") },
        { "DATEMES", { { "DATEMES", "20240229" } }, KeyType::Date, 8, Bytes("C1 42 C5 69 00 00 00 00") },
        { "DATEMES", {}, KeyType::Date, 8, Bytes("80 00 00 00 00 00 00 00") },
        { "DATEMES", { { "DATEMES", "20240230" } }, KeyType::Date, 8, Bytes("80 00 00 00 00 00 00 00") },
    };
    for (const KeyCase& c : cases) {
        // A fresh record for each case keeps values of the previous one from leaking into fields
        // this case leaves blank.
        Record record = ProjectRecord();
        for (const auto& [name, text] : c.values)
            record.Set(name, text);
        const KeyExpression key = KeyExpression::Parse(c.expression, record.fields());
        EXPECT_EQ(key.text(), c.expression);
        EXPECT_EQ(key.type(), c.type) << c.expression;
        EXPECT_EQ(key.length(), c.length) << c.expression;
        EXPECT_EQ(key.Evaluate(record.data()), c.key) << c.expression;
        // The filler is a blank for character keys and a zero byte for numeric and date keys.
        EXPECT_EQ(key.Filler(), c.type == KeyType::Character ? ' ' : '\0') << c.expression;
    }
}

// The same expression text gives a one-byte character key or an 8-byte numeric key, depending on
// how the table declares the field. The type is therefore settled at parse time from the field
// list, not from the value.
TEST(KeyExpression, CodeKeyFollowsFieldType)
{
    Record asText({ { "CODE", 'C', 1, 0, 0 } });
    const KeyExpression text = KeyExpression::Parse("CODE", asText.Set("CODE", "7").fields());
    EXPECT_EQ(text.type(), KeyType::Character);
    EXPECT_EQ(text.Evaluate(asText.data()), "7");

    Record asNumber({ { "CODE", 'N', 2, 0, 0 } });
    const KeyExpression number = KeyExpression::Parse("CODE", asNumber.Set("CODE", "7").fields());
    EXPECT_EQ(number.type(), KeyType::Numeric);
    EXPECT_EQ(number.length(), 8);
    EXPECT_EQ(number.Evaluate(asNumber.data()), NumericKey(7.0));
}

TEST(KeyExpression, OperatorsAndFunctions)
{
    struct Case {
        const char* expression;
        const char* key;
    };
    // Halves round away from zero: 2.5 prints as 3 and -3.5 as -4. A date minus a date is a
    // number, so it can go into STR, while a date plus or minus a number remains a date. 29
    // February is day 60 of 2024, so taking 60 days off it lands on 20231231.
    const Case cases[] = {
        { "dtos(Datemes)+timemes", "2024022913:06:00" }, // names and functions in any case
        { "DTOS(DATEMES+1)", "20240301" },
        { "DTOS(1+DATEMES)", "20240301" },
        { "DTOS(DATEMES-60)", "20231231" },
        { "DTOS(DATEMES+1.9)", "20240301" }, // whole days only
        { "STR(DATEMES-DATEMES+3,2)", " 3" },
        { "STR(INFLOW)", "         3" }, // width 10, no decimals
        { "STR(INFLOW,5,1)", "  2.5" },
        { "STR(-INFLOW,6,2)", " -2.50" },
        { "STR(INFLOW-0.5+1,4)", "   3" },
        { "STR(-(INFLOW+1),5)", "   -4" },
        { "STR(+INFLOW, 4, 1)", " 2.5" },
        { "STR(.5,4,2)", "0.50" },
        { "STRZERO(-INFLOW,5,1)", "-02.5" },
        { "'A'+\"b\"+POL", "AbTKN" },
        { "(POL)+(\"'\")", "TKN'" },
        { "POL + ' ' + TIMEMES", "TKN 13:06:00" },
    };
    Record record = ProjectRecord();
    record.Set("DATEMES", "20240229").Set("TIMEMES", "13:06:00").Set("POL", "TKN").Set("INFLOW", "2.500000");
    for (const Case& c : cases) {
        const KeyExpression key = KeyExpression::Parse(c.expression, record.fields());
        EXPECT_EQ(key.type(), KeyType::Character) << c.expression;
        EXPECT_EQ(key.Evaluate(record.data()), c.key) << c.expression;
        // The length known after parsing has to match what evaluation produces, since every key of
        // a tag has one fixed size.
        EXPECT_EQ(key.length(), static_cast<int>(std::string(c.key).size())) << c.expression;
    }
}

TEST(KeyExpression, NumericAndDateArithmeticKeepTheirType)
{
    Record record = ProjectRecord();
    record.Set("DATEMES", "19991230").Set("INFLOW", "1.500000").Set("CONC", "1.000000");
    const KeyExpression sum = KeyExpression::Parse("INFLOW+CONC", record.fields());
    EXPECT_EQ(sum.type(), KeyType::Numeric);
    EXPECT_EQ(sum.Evaluate(record.data()), NumericKey(2.5));
    const KeyExpression date = KeyExpression::Parse("DATEMES+1", record.fields());
    EXPECT_EQ(date.type(), KeyType::Date);
    // 19991230 plus one day gives the same bytes as the plain DATEMES key for 19991231 in the
    // table of project keys above.
    EXPECT_EQ(date.Evaluate(record.data()), Bytes("C1 42 B4 2C 00 00 00 00"));
    // A shift far past any date (found by fuzzing: the day count overflowed) names no date.
    const KeyExpression far
        = KeyExpression::Parse("DTOS(DATEMES+7777777777777777777777777)", record.fields());
    // The result is eight blanks, as for an empty date, so the key keeps its length of 8.
    EXPECT_EQ(far.Evaluate(record.data()), std::string(8, ' '));
    EXPECT_EQ(
        KeyExpression::Parse("DTOS(DATEMES-99999999999999999999)", record.fields()).Evaluate(record.data()),
        std::string(8, ' '));
}

TEST(KeyExpression, LongestKeyIs240Bytes)
{
    const Record record = ProjectRecord();
    // The limit applies to the sum of the parts: 200+40 = 240 is accepted, 200+41 = 241 is
    // refused, though each width is legal by itself.
    EXPECT_EQ(KeyExpression::Parse("STR(INFLOW,200)+STR(INFLOW,40)", record.fields()).length(), 240);
    EXPECT_THROW(KeyExpression::Parse("STR(INFLOW,200)+STR(INFLOW,41)", record.fields()), EDatabaseError);
}

// Strings compare as unsigned bytes: a Windows-1252 letter sorts after ASCII.
TEST(KeyExpression, ForConditions)
{
    struct Case {
        const char* condition;
        bool expected;
    };
    // The logical rows are chosen so that a wrong precedence changes the answer. ".T. .OR. .T.
    // .AND. .F." is true as .T. .OR. (.T. .AND. .F.) but would be false read left to right. .NOT.
    // binds tighter than .AND. but looser than a comparison, so ".NOT. INFLOW = 2.5" negates the
    // whole comparison.
    const Case cases[] = {
        { "INFLOW<>0", true },
        { "INFLOW # 0", true },
        { "INFLOW != 0", true },
        { "INFLOW = 2.5", true },
        { "INFLOW == 2.5", true },
        { "INFLOW > 2 .AND. INFLOW <= 2.5", true },
        { "INFLOW >= 2.6 .or. inflow < 2.5", false },
        { ".NOT. INFLOW = 2.5", false },
        { "!(INFLOW >= 3)", true },
        { "-INFLOW < 0", true },
        { "INFLOW + 1 > 3", true },
        { ".T. .OR. .T. .AND. .F.", true }, // .AND. binds tighter
        { "(.T. .OR. .T.) .AND. .F.", false },
        { ".NOT. .F. .AND. .F.", false },
        { ".t.", true },
        { ".F.", false },
        { "POL = 'TKN'", true },
        { "POL = 'TKN   '", true }, // trailing blanks do not count
        { "POL = 'TK'", false }, // no prefix match
        { "POL <> 'TK'", true },
        { "POL < 'TKO'", true },
        { "POL > 'TKN'", false },
        { "CODE > 'z'", true }, // CODE holds 0xE9
        { "DATEMES > DATEMES - 1", true },
        { "DATEMES - 1 >= DATEMES", false },
        { "DTOS(DATEMES) >= '2024'", true },
        { "DTOS(DATEMES) = \"20240229\"", true },
    };
    Record record = ProjectRecord();
    // 0xE9 is 233 as an unsigned byte and sorts after 'z' (122); as a signed char it would be -23
    // and sort before it.
    record.Set("DATEMES", "20240229").Set("POL", "TKN").Set("INFLOW", "2.500000").Set("CODE", "\xE9");
    for (const Case& c : cases) {
        const ForCondition condition = ForCondition::Parse(c.condition, record.fields());
        EXPECT_FALSE(condition.empty()) << c.condition;
        EXPECT_EQ(condition.Evaluate(record.data()), c.expected) << c.condition;
    }
}

TEST(KeyExpression, InflowConditionOverValues)
{
    Record record = ProjectRecord();
    // Parsed once and then evaluated on changing contents of the same buffer, the way a table scan
    // uses it. A blank field and negative zero both count as 0 and fail the condition, while
    // 0.000001, the smallest step of a 6-decimal field, passes.
    const ForCondition condition = ForCondition::Parse("INFLOW<>0", record.fields());
    const std::pair<const char*, bool> cases[] = { { "0.000000", false }, { "", false },
        { "-0.000000", false }, { "0.000001", true }, { "-3.500000", true } };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(condition.Evaluate(record.Set("INFLOW", text).data()), expected) << '"' << text << '"';
}

TEST(KeyExpression, EmptyForConditionAlwaysHolds)
{
    const Record record = ProjectRecord();
    // Blank text means no condition here, whereas an empty key expression is an error. The text is
    // kept exactly as given, blanks included.
    for (const char* text : { "", "   " }) {
        const ForCondition condition = ForCondition::Parse(text, record.fields());
        EXPECT_TRUE(condition.empty());
        EXPECT_EQ(condition.text(), text);
        EXPECT_TRUE(condition.Evaluate(record.data()));
    }
}

TEST(KeyExpression, ErrorsNameExpressionAndCause)
{
    struct Case {
        const char* text;
        // Picks the parser: true for a FOR condition, false for an index key. The same text can be
        // valid for one and an error for the other, as "INFLOW<>0" is.
        bool isFor;
        // Part of the expected message; the prefix with the quoted expression is checked
        // separately for every case.
        const char* message;
    };
    // Positions in the messages count from 1: in "POL POL" the second word is at 5, and for "POL+"
    // the end of the text is at 5 as well.
    const Case cases[] = {
        { "FOO+1", false, "Key expression \"FOO+1\": unknown field FOO" },
        { "", false, "Key expression \"\": the expression is empty" },
        { "POL+1", false, "Key expression \"POL+1\": cannot add numeric to character" },
        { "POL-POL", false, "cannot subtract character from character" },
        { "DATEMES+DATEMES", false, "cannot add date to date" },
        { "-POL", false, "unary - needs a numeric value, not character" },
        { "STR(POL)", false, "STR needs a numeric value, not character" },
        { "DTOS(INFLOW)", false, "DTOS needs a date value, not numeric" },
        { "STR(INFLOW,MAT)", false, "STR width must be a whole number from 1 to 255, found 'MAT'" },
        { "STR(INFLOW,2.5)", false, "STR width must be a whole number" },
        { "STRZERO(INFLOW,5,6)", false, "STRZERO decimals must be a whole number from 0 to 5, found '6'" },
        { "STR(INFLOW,5,1,2)", false, "expected ')', found ','" },
        { "UPPER(POL)", false, "unknown function UPPER" },
        { "INFLOW<>0", false, "a logical expression cannot be an index key" },
        { ".T.", false, "a logical expression cannot be an index key" },
        { "POL+", false, "expected a value, found end of text at position 5" },
        { "(POL", false, "expected ')', found end of text" },
        { "POL)", false, "unexpected ')' at position 4" },
        { "POL POL", false, "unexpected 'POL' at position 5" },
        { "'abc", false, "unterminated string starting at position 1" },
        { "POL $ 'x'", false, "unexpected character '$' at position 5" },
        { "POL*2", false, "unexpected character '*'" },
        { ".X.", false, "unknown operator at position 1" },
        { "DTOS()", false, "expected a value, found ')'" },
        { "STR(INFLOW,200)+STR(INFLOW,41)", false, "the key is 241 bytes long, more than 240" },
        { "''", false, "the key is empty" },
        { "INFLOW", true, "FOR condition \"INFLOW\": the condition is numeric, not logical" },
        { "INFLOW = 'x'", true, "cannot compare numeric with character using =" },
        { ".T. = .T.", true, "cannot compare logical with logical" },
        { "INFLOW .AND. .T.", true, ".AND. needs a logical value, not numeric" },
        { ".NOT. POL", true, ".NOT. needs a logical value, not character" },
        { "BAR <> 0", true, "FOR condition \"BAR <> 0\": unknown field BAR" },
        { "INFLOW <>", true, "expected a value, found end of text" },
    };
    const Record record = ProjectRecord();
    for (const Case& c : cases) {
        try {
            if (c.isFor)
                ForCondition::Parse(c.text, record.fields());
            else
                KeyExpression::Parse(c.text, record.fields());
            // Reached only when Parse returned normally, so an expression that is wrongly accepted
            // fails the test instead of passing silently.
            ADD_FAILURE() << "no error for \"" << c.text << '"';
        } catch (const EDatabaseError& e) {
            const std::string message = e.what();
            const std::string quoted
                = std::string(c.isFor ? "FOR condition" : "Key expression") + " \"" + c.text + "\": ";
            // Searching backwards from position 0 can match only at the very start, so this tests
            // that the message begins with the quoted expression.
            EXPECT_EQ(message.rfind(quoted, 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

TEST(KeyExpression, UnsupportedFieldTypeIsAnError)
{
    const Record record({ { "FLAG", 'L', 1, 0, 0 } });
    // A logical field is refused while parsing, before any record is read, even though conditions
    // do handle logical values such as .T.
    EXPECT_THROW(KeyExpression::Parse("FLAG", record.fields()), EDatabaseError);
}

TEST(KeyExpression, DeepNestingIsAnErrorNotACrash)
{
    const Record record = ProjectRecord();
    // The parentheses balance, so depth is the only thing wrong with this text. Repeated minus
    // signs below test a second way of nesting, one that uses no parentheses.
    const std::string deep = std::string(5000, '(') + "INFLOW" + std::string(5000, ')');
    EXPECT_THROW(KeyExpression::Parse(deep, record.fields()), EDatabaseError);
    const std::string negations(5000, '-');
    EXPECT_THROW(KeyExpression::Parse(negations + "INFLOW", record.fields()), EDatabaseError);
}

// --- against tables written by the other engine ------------------------------------------------

struct SampleTable {
    FieldList fields;
    std::vector<std::string> records; // whole record buffers, deleted ones included
};

// Reads the dBase layout directly, without the store's Table class, so the comparison does not
// depend on it. The header gives the record count, header length and record length; 32-byte field
// descriptors follow from byte 32 up to a 0x0D byte, and the records start right after the header.
SampleTable ReadSampleTable(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray b = file.readAll();
    // Low byte first: 2C 01 gives 0x012C = 300. The casts stop bytes from 0x80 up from being
    // sign-extended and spoiling the result.
    const auto u16 = [&](int at) {
        return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
    };
    const int count = u16(4) | u16(6) << 16;
    const int headerLength = u16(8);
    const int recordLength = u16(10);
    SampleTable table;
    int offset = 1;
    for (int at = 32; b[at] != '\x0D'; at += 32) {
        FieldDef f;
        f.name = b.mid(at, 11).constData(); // NUL-padded
        f.type = b[at + 11];
        // Unsigned for the same reason: a width of 200 would otherwise come out as -56.
        f.width = static_cast<unsigned char>(b[at + 16]);
        f.decimals = static_cast<unsigned char>(b[at + 17]);
        // Descriptor order is storage order, so offsets are summed from the widths, starting after
        // the deletion flag.
        f.offset = offset;
        offset += f.width;
        table.fields.push_back(f);
    }
    // Deleted records are kept so that index i always stands for record number i+1, which the
    // order listing refers to.
    for (int i = 0; i < count; ++i)
        table.records.emplace_back(
            b.constData() + headerLength + i * recordLength, static_cast<size_t>(recordLength));
    return table;
}

struct SampleTag {
    std::string name, key, condition, type;
    // The listing of such a tag runs from the highest key to the lowest.
    bool descending = false;
    int length = 0;
    std::vector<std::pair<std::string, int>> entries; // key as the engine printed it, record number
};

// Returns the text between the next two double quotes after from and moves from past the closing
// one, so repeated calls walk along the line. The line must still hold a pair of quotes, and the
// text itself cannot contain one.
std::string Quoted(const std::string& line, size_t& from)
{
    const size_t open = line.find('"', from);
    const size_t close = line.find('"', open + 1);
    from = close + 1;
    return line.substr(open + 1, close - open - 1);
}

std::vector<SampleTag> ReadSampleOrder(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    std::vector<SampleTag> tags;
    // Points into tags, so it holds only until a TAG line makes the vector grow; each KEYS line
    // looks it up again.
    SampleTag* current = nullptr;
    while (!file.atEnd()) {
        const std::string line = file.readLine().trimmed().toStdString();
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "TAG") {
            SampleTag tag;
            words >> tag.name;
            size_t at = 0;
            // The order of these two calls matters: the key expression is quoted first and the
            // condition second, and both share the position at.
            tag.key = Quoted(line, at);
            tag.condition = Quoted(line, at);
            tag.descending = line.find(" descending ") != std::string::npos;
            const size_t type = line.find(" type ");
            // " type " is 6 characters long, so this lands on the type letter. " len " is 5, and
            // stoi stops at the first character that is not a digit.
            tag.type = line.substr(type + 6, 1);
            tag.length = std::stoi(line.substr(line.find(" len ") + 5));
            tags.push_back(tag);
        } else if (first == "KEYS") {
            std::string name;
            words >> name;
            // Cleared first, so entries under a name with no TAG line are skipped and not added to
            // the previous tag.
            current = nullptr;
            for (SampleTag& t : tags) {
                if (t.name == name)
                    current = &t;
            }
        } else if (current && !line.empty()) {
            // Searching from the end keeps a key that itself contains " rec " in one piece.
            const size_t rec = line.rfind(" rec ");
            std::string key = line.substr(0, rec);
            // Drops the padding between key and record number. Blanks inside a character key
            // survive because the closing quote comes after them: "NO " followed by spaces and rec
            // 12 gives "NO " with its quotes, and 12.
            key.erase(key.find_last_not_of(' ') + 1);
            current->entries.emplace_back(key, std::stoi(line.substr(rec + 5)));
        }
    }
    return tags;
}

// A character or date key as the sample listing prints it: "text", or "d<yyyymmdd>(jd <day>)".
std::string Printed(const KeyExpression& key, const std::string& bytes)
{
    if (key.type() == KeyType::Character)
        return '"' + bytes + '"';
    // A date key is a day number in the numeric key format, so the numeric decoder reads it: the
    // key of 19991231 prints as d19991231(jd 2451544).
    const auto day = static_cast<long long>(NumericKeyValue(bytes));
    return "d" + DtosFromJulian(day) + "(jd " + std::to_string(day) + ")";
}

// Independent of the locale, and gives the double nearest to the decimal text, which lets the
// caller compare for exact equality. Text that is not a number gives 0.
double PrintedNumber(const std::string& text)
{
    double v = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

TEST(KeyExpression, SampleTablesKeysAndOrder)
{
    const QString folder = QStringLiteral(NIMBEL_TEST_DATA "/xbase-samples/std/");
    for (const char* name :
        { "CODPERF", "EVINF", "IMPORT", "MATERIAL", "MESJOUR", "MESMIP", "REGION", "RESULTATB", "TINY" }) {
        const SampleTable table = ReadSampleTable(folder + name + ".DBF");
        // Without this check and the one on tags, an empty sample would let the loops below run
        // zero times and pass.
        ASSERT_FALSE(table.records.empty()) << name;
        const std::vector<SampleTag> tags = ReadSampleOrder(folder + name + ".order.txt");
        ASSERT_FALSE(tags.empty()) << name;
        for (const SampleTag& tag : tags) {
            SCOPED_TRACE(std::string(name) + " tag " + tag.name);
            const KeyExpression key = KeyExpression::Parse(tag.key, table.fields);
            const ForCondition condition = ForCondition::Parse(tag.condition, table.fields);
            // The enumerator's value is itself the letter that the listing prints as the tag's
            // type.
            EXPECT_EQ(static_cast<char>(key.type()), tag.type[0]);
            EXPECT_EQ(key.length(), tag.length);

            std::vector<std::pair<std::string, int>> ours;
            for (size_t i = 0; i < table.records.size(); ++i) {
                // The deletion flag is not looked at, so deleted records take part too; only the
                // FOR condition leaves records out.
                if (condition.Evaluate(table.records[i].data()))
                    ours.emplace_back(key.Evaluate(table.records[i].data()), static_cast<int>(i + 1));
            }
            // Pairs sort by key bytes, compared as unsigned, and then by record number, so equal
            // keys come in record order. Numeric keys sort correctly here only because of their
            // byte encoding.
            std::sort(ours.begin(), ours.end());
            if (tag.descending)
                std::reverse(ours.begin(), ours.end());
            // Sizes must agree before the loop, which indexes both lists with the same i.
            ASSERT_EQ(ours.size(), tag.entries.size());
            for (size_t i = 0; i < ours.size(); ++i) {
                const auto& [printed, rec] = tag.entries[i];
                // Stops at the first wrong record, since the comparisons after it would be of keys
                // from different records.
                ASSERT_EQ(ours[i].second, rec) << "position " << i;
                if (key.type() == KeyType::Numeric)
                    EXPECT_EQ(NumericKeyValue(ours[i].first), PrintedNumber(printed)) << "record " << rec;
                else
                    EXPECT_EQ(Printed(key, ours[i].first), printed) << "record " << rec;
            }
        }
    }
}

} // namespace
} // namespace nimbel::store
