// The compound index file: files written by another engine, our own files read back, and damaged
// files, which must end in EDatabaseError and never in a crash or a hang.

#include "core/exceptions.h"
#include "core/store/cdx_file.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <map>
#include <random>

namespace nimbel::store {
namespace {

using test::TempDir;
using Entries = std::vector<std::pair<std::string, std::uint32_t>>;

// --- what the other engine listed for each tag ------------------------------------------------

struct ListedTag {
    // One tag as the listing describes it. keyTexts and records run in parallel: item i of each
    // belongs to the same entry.
    std::string name, keyExpression, forExpression;
    bool descending = false;
    char type = 'C';
    int keyLength = 0;
    std::vector<std::string> keyTexts; // in the listed (walk) order
    std::vector<std::uint32_t> records;
};

// The text between `open` and the next `close` after it.
std::string Between(const std::string& line, const std::string& open, const std::string& close)
{
    // When either delimiter is missing, the test is marked as failed and an empty string comes
    // back, so the caller goes on. For the line "TAG C key ...", the text between "TAG " and the
    // next blank is "C".
    const std::size_t from = line.find(open);
    const std::size_t to = from == std::string::npos ? from : line.find(close, from + open.size());
    EXPECT_NE(to, std::string::npos) << line;
    return to == std::string::npos ? std::string() : line.substr(from + open.size(), to - from - open.size());
}

// Lines: `TAG <name> key "<key>"  for "<for>"  ascending|descending ...  type <C|N|D> len <K>`,
// then per tag `KEYS <name> (<count>, ...)` followed by `  <key text>  rec <record>`.
std::vector<ListedTag> ReadListing(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<ListedTag> tags;
    ListedTag* current = nullptr;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const std::string line = raw.toStdString();
        if (line.starts_with("TAG ")) {
            // The reference is used only within this branch, because the next emplace_back may
            // move the vector's items.
            ListedTag& t = tags.emplace_back();
            t.name = Between(line, "TAG ", " ");
            // The key expression ends at the quote followed by "  for ", not at the first quote,
            // so an expression that itself holds quotes is read whole.
            t.keyExpression = Between(line, "key \"", "\"  for ");
            t.forExpression = Between(line, "for \"", "\"  ");
            // The closing quote and the two blanks are part of the search, so the word is found
            // only in its place after the FOR expression.
            t.descending = line.find("\"  descending ") != std::string::npos;
            t.type = Between(line, "type ", " ").at(0);
            t.keyLength = std::stoi(line.substr(line.rfind(" len ") + 5));
        } else if (line.starts_with("KEYS ")) {
            const std::string name = Between(line, "KEYS ", " (");
            const auto it
                = std::find_if(tags.begin(), tags.end(), [&](const ListedTag& t) { return t.name == name; });
            // The pointer stays good only while `tags` does not grow, so the listing must give its
            // TAG lines before the first KEYS block. A block with an unknown name sets null, and
            // its entry lines are then skipped.
            current = it == tags.end() ? nullptr : &*it;
        } else if (current && line.starts_with("  ")) {
            // Key texts can hold blanks, so the record number is looked for from the end of the
            // line. The key text starts after the two leading blanks, and the number follows the
            // six characters of "  rec ".
            const std::size_t rec = line.rfind("  rec ");
            current->keyTexts.push_back(line.substr(2, rec - 2));
            current->records.push_back(std::uint32_t(std::stoul(line.substr(rec + 6))));
        }
    }
    return tags;
}

// The byte that pads a key to its full length: a blank for character keys, a zero byte for numbers
// and dates.
char FillerOf(char type)
{
    return type == 'C' ? ' ' : '\0';
}

// ReadCdx asks its caller for the filler of each key expression; this answers from the types in
// the listing. The map is captured by value because the function returned outlives this call. An
// expression that the listing does not have makes at() throw, so a misread expression cannot pass
// with a guessed filler.
CdxFillerFor FillerFrom(const std::vector<ListedTag>& listing)
{
    std::map<std::string, char> fillers;
    for (const ListedTag& t : listing)
        fillers[t.keyExpression] = FillerOf(t.type);
    return [fillers](const std::string& expression) { return fillers.at(expression); };
}

// Numeric and date keys hold an ordered form of the IEEE double.
double NumericKeyValue(const std::string& key)
{
    // The bytes are taken highest first. In the stored form a number that is not negative has its
    // sign bit set and a negative one has all its bits inverted, so that comparing bytes sorts by
    // value. 1.0 is 3FF0000000000000 as a double and BFF0000000000000 as a key; -1.0 is
    // BFF0000000000000 as a double and 400FFFFFFFFFFFFF as a key, which sorts below it. The key
    // must be 8 bytes long: of a longer one only the last 8 would count.
    std::uint64_t bits = 0;
    for (unsigned char c : key)
        bits = bits << 8 | c;
    bits = (bits >> 63) != 0 ? bits & ~(std::uint64_t(1) << 63) : ~bits;
    return std::bit_cast<double>(bits);
}

// The key as the other engine printed it: quoted text, a number, or "dYYYYMMDD(jd N)".
void ExpectKeyMatchesText(const std::string& key, char type, const std::string& text)
{
    // Character keys are compared with their padding, as the listing quotes them at full length.
    // Numbers must match to the last bit, so the printed text has to give back the same double.
    if (type == 'C') {
        EXPECT_EQ("\"" + key + "\"", text);
    } else if (type == 'N') {
        EXPECT_EQ(NumericKeyValue(key), std::strtod(text.c_str(), nullptr)) << text;
    } else {
        // A date key holds the day number as a double, so it is compared with the figure after "jd
        // " and not with the YYYYMMDD digits.
        const auto jd = text.find("jd ");
        ASSERT_NE(jd, std::string::npos) << text;
        EXPECT_EQ(NumericKeyValue(key), std::strtod(text.c_str() + jd + 3, nullptr)) << text;
    }
}

// Names without their ending, in name order: "MESMIP.cdx" gives "MESMIP", to which the tests add
// ".cdx" or ".order.txt".
QStringList SampleTables(const TempDir& dir)
{
    QStringList tables = QDir(dir.path()).entryList({ QStringLiteral("*.cdx") }, QDir::Files, QDir::Name);
    for (QString& t : tables)
        t.chop(4);
    return tables;
}

// Pairs of key and record can be compared with ==, which lets a whole tag be checked in one step.
Entries Flatten(const std::vector<CdxEntry>& entries)
{
    Entries out;
    for (const CdxEntry& e : entries)
        out.emplace_back(e.key, e.record);
    return out;
}

// Tags are matched by position, so both lists must be in the same order. A different number of
// tags ends the comparison before an index could run past the shorter list.
void ExpectSameTags(const std::vector<CdxTag>& actual, const std::vector<CdxTag>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(actual[i].name, expected[i].name);
        EXPECT_EQ(actual[i].keyExpression, expected[i].keyExpression);
        EXPECT_EQ(actual[i].forExpression, expected[i].forExpression);
        EXPECT_EQ(actual[i].descending, expected[i].descending);
        EXPECT_EQ(actual[i].unique, expected[i].unique);
        EXPECT_EQ(actual[i].keyLength, expected[i].keyLength);
        EXPECT_EQ(actual[i].filler, expected[i].filler);
        // EXPECT_TRUE on the comparison, not EXPECT_EQ: a mismatch then does not print the
        // entries, of which a tag here can have thousands.
        EXPECT_TRUE(Flatten(actual[i].entries) == Flatten(expected[i].entries));
    }
}

// A file that does not open marks the test as failed and gives empty bytes, so callers that index
// into the result depend on the file being there.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The old content is cut off first, because the same file name is used for damaged copies of
// different lengths. The file is closed on return, so the bytes are there for the next reader.
void SaveBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The format mixes two byte orders: page links and header fields have the lowest byte first, child
// pointers in interior pages the highest first. The bytes 00 06 00 00 give 0x600 here. The cast to
// unsigned char keeps bytes above 0x7F from being widened as negative numbers.
std::uint32_t Le32(const QByteArray& b, std::uint32_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}
std::uint32_t Be32(const QByteArray& b, std::uint32_t at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}
void PutLe32(QByteArray& b, std::uint32_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}
void PutBe32(QByteArray& b, std::uint32_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + 3 - i] = char(v >> (8 * i));
}
// Only the low 16 bits of `v` are stored: 241 becomes F1 00.
void PutLe16(QByteArray& b, std::uint32_t at, std::uint32_t v)
{
    b[at] = char(v);
    b[at + 1] = char(v >> 8);
}

// Pages from a tag's root down its leftmost edge, read straight from the bytes.
std::vector<std::uint32_t> LeftmostPath(const QByteArray& b, std::uint32_t tagHeader)
{
    // The tag header has the root page's position in its first four bytes and the key length at
    // byte 12. The length is needed to step over the first key of each interior page.
    const int keyLength
        = static_cast<unsigned char>(b[tagHeader + 12]) | static_cast<unsigned char>(b[tagHeader + 13]) << 8;
    std::vector<std::uint32_t> path { Le32(b, tagHeader) };
    // Bit 2 of a page's first byte marks a leaf, where the descent ends. In an interior page the
    // first entry starts at byte 12 and holds the key, a 4-byte record number and the 4-byte child
    // pointer; with 16-byte keys the pointer is at 12 + 16 + 4 = 32. The limit of 64 pages ends
    // the walk if the pointers form a loop.
    while ((b[path.back()] & 2) == 0 && path.size() < 64)
        path.push_back(Be32(b, path.back() + 12 + keyLength + 4));
    return path;
}

// --- files written by the other engine ------------------------------------------------------

class CdxSamples : public testing::TestWithParam<const char*> { };

// Runs once for each sample folder. The listing is the reference: every tag it names must be found
// with the same properties, and its entries must agree one by one with the stored ones.
TEST_P(CdxSamples, ReadsEveryTagInTheListedOrder)
{
    TempDir dir;
    dir.copySamples(GetParam());
    const QStringList tables = SampleTables(dir);
    // Fixes the number of sample tables, so that a folder with files missing fails instead of
    // passing with less checked.
    ASSERT_EQ(tables.size(), 9);
    for (const QString& table : tables) {
        SCOPED_TRACE(table.toStdString());
        const std::vector<ListedTag> listing = ReadListing(dir.file(table + ".order.txt"));
        ASSERT_FALSE(listing.empty());
        const std::vector<CdxTag> tags = ReadCdx(dir.file(table + ".cdx"), FillerFrom(listing));
        ASSERT_EQ(tags.size(), listing.size());
        for (const ListedTag& listed : listing) {
            SCOPED_TRACE(listed.name);
            // Tags are looked up by name because the order of the listing need not be the order in
            // which ReadCdx returns them.
            const auto it = std::find_if(
                tags.begin(), tags.end(), [&](const CdxTag& t) { return t.name == listed.name; });
            ASSERT_NE(it, tags.end());
            EXPECT_EQ(it->keyExpression, listed.keyExpression);
            EXPECT_EQ(it->forExpression, listed.forExpression);
            EXPECT_EQ(it->descending, listed.descending);
            EXPECT_EQ(it->keyLength, listed.keyLength);
            EXPECT_EQ(it->filler, FillerOf(listed.type));
            // A descending tag is listed walking the stored ascending order backwards.
            std::vector<std::uint32_t> records = listed.records;
            // The texts are turned round together with the records; reversing only one would pair
            // each key with another entry's record.
            std::vector<std::string> texts = listed.keyTexts;
            if (listed.descending) {
                std::reverse(records.begin(), records.end());
                std::reverse(texts.begin(), texts.end());
            }
            // The sizes must agree before the loop indexes both lists. Within it, a wrong record
            // ends the test at once, since one shifted entry would make those after it fail as
            // well.
            ASSERT_EQ(it->entries.size(), records.size());
            for (std::size_t i = 0; i < records.size(); ++i) {
                ASSERT_EQ(it->entries[i].record, records[i]) << "entry " << i;
                ExpectKeyMatchesText(it->entries[i].key, listed.type, texts[i]);
            }
        }
    }
}

// Writing back what was read gives the same tags; where every tree is a single page, the file is
// the other engine's byte for byte, apart from its markers in header bytes 16-23.
TEST_P(CdxSamples, WritesBackWhatItRead)
{
    TempDir dir;
    dir.copySamples(GetParam());
    // Counts the tables that reached the byte comparison, as the size check below passes over the
    // others without a word.
    int identical = 0;
    for (const QString& table : SampleTables(dir)) {
        SCOPED_TRACE(table.toStdString());
        const QString path = dir.file(table + ".cdx");
        const std::vector<ListedTag> listing = ReadListing(dir.file(table + ".order.txt"));
        // Read before WriteCdx replaces the file at this same path.
        const QByteArray original = FileBytes(path);
        const std::vector<CdxTag> read = ReadCdx(path, FillerFrom(listing));
        // The tags are handed over in the order of the listing instead of the order they were read
        // in. The byte comparison depends on it, while ExpectSameTags compares two results of
        // ReadCdx and so needs no sorting.
        std::vector<CdxTag> creationOrder;
        for (const ListedTag& listed : listing)
            creationOrder.push_back(*std::find_if(
                read.begin(), read.end(), [&](const CdxTag& t) { return t.name == listed.name; }));

        WriteCdx(path, creationOrder);
        ExpectSameTags(ReadCdx(path, FillerFrom(listing)), read);

        const QByteArray written = FileBytes(path);
        // A header takes 1024 bytes and a page 512, so a tree of one page takes 1536. With the
        // directory's own tree that makes 1536 x (1 + tags): 3072 bytes for one tag. Any other
        // size means further pages, and such a file is held only to the comparison of tags above.
        if (original.size() != qsizetype(1536 * (1 + listing.size())))
            continue;
        ASSERT_EQ(written.size(), original.size());
        QByteArray masked = original;
        // In a file of this size the headers stand 1536 bytes apart, starting at 0 with the
        // directory's.
        for (qsizetype header = 0; header < masked.size(); header += 1536)
            masked.replace(header + 16, 8, QByteArray(8, '\0'));
        EXPECT_TRUE(written == masked);
        ++identical;
    }
    // Without this count, a change in sizes could leave the byte comparison unused and the test
    // would still pass.
    EXPECT_EQ(identical, 5); // CODPERF, EVINF, MATERIAL, REGION, TINY
}

// The folder name becomes the last part of the test name, so a failure shows which set of samples
// it comes from.
INSTANTIATE_TEST_SUITE_P(Cdx, CdxSamples, testing::Values("std", "vfp"),
    [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// TINY's tag C holds the leaf page of the format notes' worked example, byte for byte.
TEST(CdxLayout, LeafOfTheWorkedExample)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("TINY.cdx"));
    // Two entries share the key "AB  " and differ only by record, and the third shares its first
    // two characters with them, so repeated, shared and padded key bytes all occur in one small
    // page.
    CdxTag tag { "C", "CODE", "", false, false, 4, ' ', { { "AB  ", 1 }, { "AB  ", 3 }, { "ABD ", 2 } } };
    WriteCdx(path, { tag });
    const QByteArray bytes = FileBytes(path);
    // 0x400 for the index header, 0x200 for the directory page, 0x400 for the tag's header and
    // 0x200 for its leaf make 0xC00. The tag's header is thus at 0x600 and its leaf at 0xA00.
    ASSERT_EQ(bytes.size(), 0xC00);
    ASSERT_EQ(Le32(bytes, 0x600), 0xA00u);

    const unsigned char head[] = { 0x03, 0x00, 0x03, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xDC, 0x01, 0xFF, 0xFF, 0x03, 0x00, 0x07, 0x07, 0x12, 0x03, 0x03, 0x03, 0x01, 0x00, 0x40, 0x03, 0x00,
        0x48, 0x02, 0x00, 0x28 };
    QByteArray expected(512, '\0');
    std::memcpy(expected.data(), head, sizeof head);
    // Key text fills the page from its end backwards. "AB" of the first key takes the last two
    // bytes, the repeated key adds nothing, and the "D" of "ABD " goes just before, at byte 509.
    // Trailing blanks are not stored.
    std::memcpy(expected.data() + 509, "DAB", 3);
    EXPECT_EQ(bytes.mid(0xA00, 512).toHex(' ').toStdString(), expected.toHex(' ').toStdString());
}

// --- our own files read back ----------------------------------------------------------------

// Sorted (key, record) pairs with shared prefixes, varied trailing filler, repeated keys and
// bytes above 0x7F, so that unsigned order and every compression case show.
std::vector<CdxEntry> MakeEntries(int keyLength, char filler, int count, std::uint32_t firstRecord,
    std::uint32_t recordSpread, unsigned seed)
{
    // A fixed seed gives the same entries on each run, so a failure can be repeated.
    std::mt19937 rng(seed);
    // The length 4 is needed: without it the string would end at its leading zero byte and be
    // empty. Both alphabets contain their filler, so a key can also hold it in the middle or end
    // with more of it than was padded.
    const std::string alphabet
        = filler == ' ' ? std::string("AB0 \xC3\x7F") : std::string("\x00\x01\x80\xFF", 4);
    std::vector<CdxEntry> entries;
    std::vector<std::uint32_t> records(static_cast<std::size_t>(count));
    // Records lie an equal whole step apart: a spread of 20000000 over 3000 entries gives 6666, so
    // 60000, 66666 and so on. The spread must be at least the count, or the step is 0 and all
    // records are the same. With a count of 0 the loop does not run and nothing is divided.
    for (int i = 0; i < count; ++i)
        records[std::size_t(i)] = firstRecord + std::uint32_t(i) * (recordSpread / std::uint32_t(count));
    // Shuffled so that record numbers do not rise along with the keys.
    std::shuffle(records.begin(), records.end(), rng);
    std::string key;
    for (int i = 0; i < count; ++i) {
        // At i = 3 the key made at i = 2 is kept, so equal keys come in pairs. The test for an
        // empty key makes sure that one is made at i = 0.
        if (i % 3 != 0 || key.empty()) { // every third key repeats the one before
            const int used = int(rng() % std::uint32_t(keyLength + 1));
            key.assign(std::size_t(keyLength), filler);
            for (int j = 0; j < used; ++j)
                key[std::size_t(j)] = alphabet[rng() % alphabet.size()];
        }
        entries.push_back({ key, records[std::size_t(i)] });
    }
    // memcmp compares bytes as unsigned, so 0xC3 sorts after 'B'. Equal keys are ordered by
    // record. WriteCdx refuses entries in any other order.
    std::sort(entries.begin(), entries.end(), [keyLength](const CdxEntry& a, const CdxEntry& b) {
        const int order = std::memcmp(a.key.data(), b.key.data(), std::size_t(keyLength));
        return order != 0 ? order < 0 : a.record < b.record;
    });
    // Drops an entry that repeats both key and record, which WriteCdx refuses. Equal keys with
    // different records stay.
    entries.erase(
        std::unique(entries.begin(), entries.end(),
            [](const CdxEntry& a, const CdxEntry& b) { return a.key == b.key && a.record == b.record; }),
        entries.end());
    return entries;
}

// One generated tag. minDepth is the least number of pages expected from the root down to a leaf,
// the root included: 1 means that the root is itself a leaf.
struct RoundTripCase {
    const char* name;
    int keyLength;
    char filler;
    int count;
    std::uint32_t firstRecord;
    std::uint32_t recordSpread;
    std::size_t minDepth;
};

// The key expression is only a label that differs from tag to tag, so that a filler can be looked
// up by it. The key length also serves as the seed, so cases of the same length draw from the same
// random sequence.
CdxTag MakeTag(const RoundTripCase& c)
{
    CdxTag tag;
    tag.name = c.name;
    tag.keyExpression = std::string("KEY") + c.name;
    tag.keyLength = c.keyLength;
    tag.filler = c.filler;
    tag.entries
        = MakeEntries(c.keyLength, c.filler, c.count, c.firstRecord, c.recordSpread, unsigned(c.keyLength));
    return tag;
}

// Record spreads above 2^RB of the key length force wider entries on some pages.
const RoundTripCase kRoundTrips[] = {
    { "K8", 8, '\0', 5000, 1, 5000, 3 },
    { "K8WIDE", 8, '\0', 3000, 60000, 20000000, 2 },
    { "K16", 16, ' ', 4000, 1, 5000000, 3 },
    { "K33", 33, ' ', 3000, 70000, 300000, 3 },
    { "K1", 1, ' ', 300, 1, 300, 2 },
    { "K240", 240, ' ', 200, 1, 2000000000, 6 },
    { "EMPTY", 8, '\0', 0, 1, 0, 1 },
};

TEST(CdxRoundTrip, EachTagAloneReadsBackIdentical)
{
    TempDir dir;
    for (const RoundTripCase& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        const CdxTag tag = MakeTag(c);
        // Guards the fixture itself: if removing repeats left few entries, the tree would be small
        // and the test would show little.
        ASSERT_GE(tag.entries.size(), std::size_t(c.count) * 9 / 10);
        const QString path = dir.file(QString::fromLatin1(c.name) + ".cdx");
        WriteCdx(path, { tag });
        ExpectSameTags(ReadCdx(path, [&](const std::string&) { return c.filler; }), { tag });
        // With a single tag in the file its header is at 0x600. The depth shows that the case
        // really built interior pages, which reading the entries back would not tell.
        EXPECT_GE(LeftmostPath(FileBytes(path), 0x600).size(), c.minDepth);
    }
}

TEST(CdxRoundTrip, SeveralTagsWithDescendingForAndUniqueFlags)
{
    std::vector<CdxTag> tags;
    for (const RoundTripCase& c : kRoundTrips)
        tags.push_back(MakeTag(c));
    // The name is in lower case on purpose, as it has to come back in upper case.
    CdxTag inf = MakeTag({ "inf", 8, '\0', 480, 1, 600, 2 });
    inf.keyExpression = "INFLOW";
    // The FOR expression and the descending flag are only carried through the file here. The
    // entries are neither filtered nor reversed: they stay in ascending order.
    inf.forExpression = "INFLOW<>0";
    inf.descending = true;
    tags.push_back(inf);
    tags[0].unique = true;

    TempDir dir;
    const QString path = dir.file(QStringLiteral("ALL.cdx"));
    WriteCdx(path, tags);
    const auto fillers = [&](const std::string& expression) {
        // Found by key expression, so the renaming and sorting of `tags` below do not disturb it.
        // The result is used without a check, so each expression in the file must be among the
        // tags.
        return std::find_if(tags.begin(), tags.end(), [&](const CdxTag& t) {
            return t.keyExpression == expression;
        })->filler;
    };
    // Read back in name order, the name in upper case.
    tags.back().name = "INF";
    // Names sort as text, not by number: "K16" and "K240" come before "K8".
    std::sort(tags.begin(), tags.end(), [](const CdxTag& a, const CdxTag& b) { return a.name < b.name; });
    ExpectSameTags(ReadCdx(path, fillers), tags);
}

TEST(CdxRoundTrip, DirectoryOfManyPages)
{
    std::vector<CdxTag> tags;
    // Created from T299 down to T0, so the writer has to sort the directory itself.
    for (int i = 299; i >= 0; --i) {
        CdxTag tag;
        tag.name = "T" + std::to_string(i);
        // Only seven different expressions for 300 tags: tags may share one, and must still be
        // told apart by name.
        tag.keyExpression = "F" + std::to_string(i % 7);
        tag.keyLength = 4;
        // The record is i + 1 because record 0 is refused. It also differs for each tag, so a
        // directory entry that led to another tag's tree would be noticed.
        tag.entries = { { "AAAA", std::uint32_t(i + 1) } };
        tags.push_back(tag);
    }
    TempDir dir;
    const QString path = dir.file(QStringLiteral("MANY.cdx"));
    WriteCdx(path, tags);
    const QByteArray bytes = FileBytes(path);
    // The directory's root page follows the 1024-byte index header. Bit 1 marks a root and bit 2 a
    // leaf, so this page must have the first and not the second.
    EXPECT_EQ(bytes[0x400] & 1, 1) << "directory root";
    EXPECT_EQ(bytes[0x400] & 2, 0) << "the directory needs an interior root";
    std::sort(tags.begin(), tags.end(), [](const CdxTag& a, const CdxTag& b) { return a.name < b.name; });
    ExpectSameTags(ReadCdx(path, [](const std::string&) { return ' '; }), tags);
}

// --- damaged files --------------------------------------------------------------------------

// Pages of the damaged-file fixture, found by walking the intact bytes.
struct Fixture {
    // The first tag's header follows the index header and a directory of one page: 0x400 + 0x200.
    std::uint32_t tagHeader = 0x600;
    std::uint32_t root = 0, interior = 0, leaf = 0;
    std::uint32_t freePage = 0; // MESMIP only
};

// `damage` changes the bytes in place and finds its targets through the fixture that belongs to
// the chosen file.
struct DamageCase {
    const char* name;
    bool onSample; // MESMIP from the samples, which has a free page; otherwise our own fixture
    std::function<void(QByteArray&, const Fixture&)> damage;
};

// The fixed seed makes the random damage the same on each run. Only the low byte of each number
// drawn is used.
void Scramble(QByteArray& b, std::uint32_t at, int count, unsigned seed)
{
    std::mt19937 rng(seed);
    for (int i = 0; i < count; ++i)
        b[at + i] = char(rng());
}

// Offsets used below: a page has its attribute at 0, key count at 2, left and right siblings at 4
// and 8 and, when interior, its entries from 12. A tag header has the root at 0 and the key length
// at 12; the index header has the start of the free list at 4. An interior entry with a 16-byte
// key takes 16 + 4 + 4 = 24 bytes, so 20 fit into the 500 bytes after the page header and a count
// of 21 is too many. Key lengths run from 1 to 240, hence the cases 0 and 241.
const DamageCase kDamages[] = {
    { "empty file", false, [](QByteArray& b, const Fixture&) { b.clear(); } },
    { "cut inside a page", false, [](QByteArray& b, const Fixture&) { b.chop(100); } },
    { "cut after the index header", false, [](QByteArray& b, const Fixture&) { b.truncate(1024); } },
    { "last page missing", false, [](QByteArray& b, const Fixture&) { b.chop(512); } },
    { "half the pages missing", false,
        [](QByteArray& b, const Fixture&) { b.truncate(b.size() / 1024 * 512); } },
    { "random bytes in the index header", false,
        [](QByteArray& b, const Fixture&) { Scramble(b, 0, 16, 1); } },
    { "random bytes in the directory", false,
        [](QByteArray& b, const Fixture&) { Scramble(b, 0x400, 24, 2); } },
    { "random bytes in the tag header's pool words", false,
        [](QByteArray& b, const Fixture& f) { Scramble(b, f.tagHeader + 502, 10, 3); } },
    { "random bytes in the root", false,
        [](QByteArray& b, const Fixture& f) { Scramble(b, f.root, 40, 4); } },
    { "random bytes in an interior page", false,
        [](QByteArray& b, const Fixture& f) { Scramble(b, f.interior + 2, 60, 5); } },
    { "random bytes in a leaf's entries", false,
        [](QByteArray& b, const Fixture& f) { Scramble(b, f.leaf + 12, 40, 6); } },
    { "tag root is its own header", false,
        [](QByteArray& b, const Fixture& f) { PutLe32(b, f.tagHeader, f.tagHeader); } },
    { "tag root off a page boundary", false,
        [](QByteArray& b, const Fixture& f) { PutLe32(b, f.tagHeader, f.root + 4); } },
    { "child pointer to its own page", false,
        [](QByteArray& b, const Fixture& f) { PutBe32(b, f.interior + 12 + 16 + 4, f.interior); } },
    { "leaf is its own right sibling", false,
        [](QByteArray& b, const Fixture& f) { PutLe32(b, f.leaf + 8, f.leaf); } },
    { "sibling chain cut", false,
        [](QByteArray& b, const Fixture& f) { PutLe32(b, f.leaf + 8, 0xFFFFFFFF); } },
    { "root with a sibling", false, [](QByteArray& b, const Fixture& f) { PutLe32(b, f.root + 4, f.leaf); } },
    { "key length 0", false, [](QByteArray& b, const Fixture& f) { PutLe16(b, f.tagHeader + 12, 0); } },
    { "key length 241", false, [](QByteArray& b, const Fixture& f) { PutLe16(b, f.tagHeader + 12, 241); } },
    { "key expression past the pool", false,
        [](QByteArray& b, const Fixture& f) { PutLe16(b, f.tagHeader + 510, 600); } },
    { "leaf attribute 7", false, [](QByteArray& b, const Fixture& f) { PutLe16(b, f.leaf, 7); } },
    { "root bit on a leaf", false, [](QByteArray& b, const Fixture& f) { PutLe16(b, f.leaf, 3); } },
    { "leaf key count past the page", false,
        [](QByteArray& b, const Fixture& f) { PutLe16(b, f.leaf + 2, 200); } },
    { "interior key count past capacity", false,
        [](QByteArray& b, const Fixture& f) { PutLe16(b, f.interior + 2, 21); } },
    { "leaf free bytes off by one", false,
        [](QByteArray& b, const Fixture& f) { b[f.leaf + 12] = char(b[f.leaf + 12] + 1); } },
    { "parent entry differs from its child", false,
        [](QByteArray& b, const Fixture& f) { b[f.interior + 12] ^= 1; } },
    { "leaf bit widths do not add up", false, [](QByteArray& b, const Fixture& f) { b[f.leaf + 20] = 15; } },
    // The first two entries share their key: a record above the second's puts them out of order.
    { "records out of order", false,
        [](QByteArray& b, const Fixture& f) { PutLe16(b, f.leaf + 24, 0x3FFF); } },
    { "free list loops on itself", true,
        [](QByteArray& b, const Fixture& f) { PutLe32(b, f.freePage, f.freePage); } },
    { "free list off a page boundary", true,
        [](QByteArray& b, const Fixture& f) { PutLe32(b, 4, f.freePage + 1); } },
};

TEST(CdxDamage, EveryDamageIsReportedNamingTheFile)
{
    TempDir dir;
    dir.copySamples(QStringLiteral("std"));
    const QString ownPath = dir.file(QStringLiteral("OWN.cdx"));
    CdxTag own;
    own.name = "K16";
    own.keyExpression = "DTOS(DATEMES)+TIMEMES";
    own.keyLength = 16;
    own.entries = MakeEntries(16, ' ', 3000, 1, 3000, 7);
    // Pairs of equal keys, so that the first leaf starts with two of them.
    for (std::size_t i = 0; i + 1 < own.entries.size(); i += 2)
        own.entries[i + 1].key = own.entries[i].key;
    // Copying keys leaves the keys in order, but two records that now share a key may stand the
    // wrong way round, so the entries are sorted again before writing.
    std::sort(own.entries.begin(), own.entries.end(), [](const CdxEntry& a, const CdxEntry& b) {
        const int order = std::memcmp(a.key.data(), b.key.data(), a.key.size());
        return order != 0 ? order < 0 : a.record < b.record;
    });
    // These two checks support the case "records out of order": it raises the first record to
    // 0x3FFF, which breaks the order only if the second entry has the same key and a lower record.
    ASSERT_EQ(own.entries[0].key, own.entries[1].key);
    ASSERT_LT(own.entries[1].record, 0x3FFFu);
    WriteCdx(ownPath, { own });

    const QByteArray ownBytes = FileBytes(ownPath);
    const std::vector<std::uint32_t> path = LeftmostPath(ownBytes, 0x600);
    // With exactly three levels, the root, the interior page and the leaf are three different
    // pages, so each damage hits the kind of page it names.
    ASSERT_EQ(path.size(), 3u) << "the fixture needs a root, an interior level and leaves";
    const Fixture ownPages { 0x600, path[0], path[1], path[2], 0 };

    const QString samplePath = dir.file(QStringLiteral("MESMIP.cdx"));
    const QByteArray sampleBytes = FileBytes(samplePath);
    Fixture samplePages;
    samplePages.freePage = Le32(sampleBytes, 4);
    ASSERT_NE(samplePages.freePage, 0u) << "MESMIP holds a free page";
    // The intact sample must read without an error, otherwise an error after the damage would
    // prove nothing. Its INFLOW keys are padded with zero bytes, the others with blanks.
    ASSERT_NO_THROW(ReadCdx(samplePath, [](const std::string& e) { return e == "INFLOW" ? '\0' : ' '; }));

    for (const DamageCase& c : kDamages) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so damages do not add up.
        QByteArray bytes = c.onSample ? sampleBytes : ownBytes;
        c.damage(bytes, c.onSample ? samplePages : ownPages);
        // A damage that happened to write the bytes already there would leave an intact file, and
        // the case would test nothing.
        ASSERT_TRUE(bytes != (c.onSample ? sampleBytes : ownBytes));
        const QString damaged = dir.file(QStringLiteral("DAMAGED.cdx"));
        SaveBytes(damaged, bytes);
        try {
            ReadCdx(damaged, [](const std::string&) { return ' '; });
            ADD_FAILURE() << "read without complaint";
        } catch (const EDatabaseError& e) {
            // The whole path must be in the message. An exception of another type is not caught
            // here and fails the test.
            EXPECT_TRUE(e.message().contains(damaged)) << e.message().toStdString();
        }
    }
}

TEST(CdxDamage, MissingFileIsReported)
{
    TempDir dir;
    // No filler function is given: the missing file has to be reported before one is needed.
    EXPECT_THROW(ReadCdx(dir.file(QStringLiteral("NONE.cdx")), {}), EDatabaseError);
}

// A refused write leaves the old file as it was and no temporary file behind.
TEST(CdxDamage, RefusedWritesLeaveTheOldFile)
{
    // A valid tag for each case to spoil. Record 1 occurs twice, which is allowed because the keys
    // differ.
    const CdxTag good { "PK", "CODE", "", false, false, 2, ' ', { { "A ", 1 }, { "A ", 2 }, { "B ", 1 } } };
    struct Case {
        const char* name;
        std::function<void(std::vector<CdxTag>&)> spoil;
    };
    // The first two cases break different rules. Swapping the last two entries puts "B " before "A
    // ", so the keys are out of order; swapping the first two leaves equal keys with record 2
    // before record 1.
    const Case cases[] = {
        { "entries out of order", [](auto& t) { std::swap(t[0].entries[1], t[0].entries[2]); } },
        { "records out of order", [](auto& t) { std::swap(t[0].entries[0], t[0].entries[1]); } },
        { "repeated entry", [](auto& t) { t[0].entries[1] = t[0].entries[0]; } },
        { "key of the wrong length", [](auto& t) { t[0].entries[2].key = "B"; } },
        { "record 0", [](auto& t) { t[0].entries[0].record = 0; } },
        { "key length 0", [](auto& t) { t[0].keyLength = 0; } },
        { "key length 241", [](auto& t) { t[0].keyLength = 241; } },
        { "empty name", [](auto& t) { t[0].name.clear(); } },
        { "name of 11 characters", [](auto& t) { t[0].name = "ABCDEFGHIJK"; } },
        { "same name twice",
            [](auto& t) {
                t.push_back(t[0]);
                // Names are stored in upper case, so "pk" and "PK" would be the same tag in the
                // file.
                t[1].name = "pk";
            } },
        { "expressions beyond the pool", [](auto& t) { t[0].forExpression = std::string(510, 'X'); } },
        { "empty key expression", [](auto& t) { t[0].keyExpression.clear(); } },
    };
    TempDir dir;
    const QString path = dir.file(QStringLiteral("T.cdx"));
    WriteCdx(path, { good });
    // Taken after the good write, so each refused write is compared with a complete, readable
    // file.
    const QByteArray before = FileBytes(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CdxTag> tags { good };
        c.spoil(tags);
        EXPECT_THROW(WriteCdx(path, tags), EDatabaseError);
        EXPECT_TRUE(FileBytes(path) == before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("T.cdx") });
    }
    // A folder that does not exist is reported with the same exception type as tags that are
    // refused.
    EXPECT_THROW(WriteCdx(dir.file(QStringLiteral("no/such/folder/T.cdx")), { good }), EDatabaseError);
}

} // namespace
} // namespace nimbel::store
