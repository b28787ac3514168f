// Reading a .CDX file. The whole file is read at once and every page is checked before it is
// trusted: a damaged index must end in EDatabaseError, never in a crash or an endless walk.
// Each page may be reached once only, which bounds every walk by the page count.

#include "core/exceptions.h"
#include "core/store/cdx_file.h"
#include "core/store/cdx_pages.h"

#include <QFile>

#include <array>
#include <set>
#include <utility>

namespace nimbel::store {

using namespace cdx;

namespace {

// The checked fields of an index header or a tag header, which share one layout; the free list is
// followed from the index header only.
struct HeaderInfo {
    std::uint32_t root = 0;
    std::uint32_t freeList = 0;
    int keyLength = 0;
    std::uint8_t options = 0;
    bool descending = false;
    std::string keyExpression;
    std::string forExpression;
};

// A page of the level being walked, with the entry its parent holds for it (none for the root).
struct Child {
    std::uint32_t offset;
    // Points at the key bytes inside the parent's page, without a terminator. Null for the root,
    // which CheckLastEntry takes as nothing to compare.
    const unsigned char* lastKey;
    std::uint32_t lastRecord;
};

QString Hex(std::uint32_t v)
{
    return QStringLiteral("0x%1").arg(v, 0, 16);
}

// Good for one Read(), which sets up claimed_ first. The methods that decode a page index data_
// directly, so a page must have gone through Claim() before its content is looked at.
class CdxReader {
public:
    CdxReader(const QString& path, QByteArray bytes)
        : path_(path)
        , bytes_(std::move(bytes))
        , data_(reinterpret_cast<const unsigned char*>(bytes_.constData()))
        , size_(static_cast<std::size_t>(bytes_.size()))
    {
    }

    std::vector<CdxTag> Read(const CdxFillerFor& fillerFor);

private:
    [[noreturn]] void Fail(const QString& fault) const
    {
        throw EDatabaseError(QStringLiteral("Index file %1 is damaged: %2").arg(path_, fault));
    }

    void CheckSize() const;
    const unsigned char* Claim(std::uint32_t offset, const char* what);
    HeaderInfo ReadHeader(std::uint32_t offset, bool indexHeader);
    std::string PoolText(
        const unsigned char* header, int offsetField, int lengthField, std::uint32_t at) const;
    void ReadFreeList(std::uint32_t head);
    void ReadTree(std::uint32_t root, int keyLength, char filler, std::vector<CdxEntry>& out);
    std::vector<Child> ReadInteriorLevel(const std::vector<Child>& level, int keyLength);
    void CheckLevelChain(const std::vector<Child>& level, bool& leaves);
    void CheckLastEntry(
        const Child& page, const unsigned char* key, std::uint32_t record, int keyLength) const;
    void DecodeLeaf(const Child& page, int keyLength, char filler, std::vector<CdxEntry>& out);
    std::vector<std::pair<std::string, std::uint32_t>> ReadDirectory(std::uint32_t root, int keyLength);

    QString path_;
    QByteArray bytes_;
    // Points into bytes_ and must stay declared after it, since members are initialised in the
    // order of their declaration.
    const unsigned char* data_;
    std::size_t size_;
    // One flag for each 512-byte page, set by Claim() and not cleared during a read.
    std::vector<bool> claimed_;
};

void CdxReader::CheckSize() const
{
    if (size_ % kPageSize != 0)
        Fail(QStringLiteral("size %1 is not a multiple of %2 bytes").arg(size_).arg(kPageSize));
    // The smallest file has the two pages of the index header and one tree page: 1024 + 512 = 1536
    // bytes.
    if (size_ < kHeaderSize + kPageSize)
        Fail(QStringLiteral("truncated to %1 bytes").arg(size_));
    // Page pointers have 32 bits. This bound also lets an end offset inside the file fit in them.
    if (size_ > 0xFFFFFFFFu)
        Fail(QStringLiteral("larger than 4 GB"));
}

// Checks a pointer and marks its page as used, so that a loop or a page shared by two places is
// caught on the second visit.
const unsigned char* CdxReader::Claim(std::uint32_t offset, const char* what)
{
    // With a 64-bit size_t the sum cannot wrap for an offset near 4 GB. In a file of 1536 bytes,
    // offset 1024 passes (1024 + 512 = 1536) and offset 1536 fails.
    if (offset % kPageSize != 0 || std::size_t(offset) + kPageSize > size_)
        Fail(QStringLiteral("%1 at %2 is not a page of the file").arg(QLatin1String(what), Hex(offset)));
    const std::size_t page = offset / kPageSize;
    if (claimed_[page])
        Fail(QStringLiteral("%1 at %2 is reached twice (loop or shared page)")
                 .arg(QLatin1String(what), Hex(offset)));
    claimed_[page] = true;
    return data_ + offset;
}

std::string CdxReader::PoolText(
    const unsigned char* header, int offsetField, int lengthField, std::uint32_t at) const
{
    const int offset = Le16(header + offsetField);
    const int length = Le16(header + lengthField);
    // The length counts the closing zero, so an empty expression has length 1. Four characters at
    // offset 0 have length 5, with the zero at pool byte 4.
    if (length < 1 || offset + length > kPoolSize || header[kHdrPool + offset + length - 1] != 0)
        Fail(QStringLiteral("header at %1 has an expression of length %2 at %3 outside its pool")
                 .arg(Hex(at))
                 .arg(length)
                 .arg(offset));
    const char* text = reinterpret_cast<const char*>(header + kHdrPool + offset);
    // Cannot be null, as the last byte was just found to be zero. An earlier zero ends the text
    // sooner.
    const auto* nul = static_cast<const char*>(std::memchr(text, 0, std::size_t(length)));
    return std::string(text, nul);
}

HeaderInfo CdxReader::ReadHeader(std::uint32_t offset, bool indexHeader)
{
    const char* what = indexHeader ? "index header" : "tag header";
    const unsigned char* p = Claim(offset, what);
    // The second page holds the expression pool that PoolText reads. The first claim has shown
    // that offset + 512 is at most the file size, so this sum does not overflow.
    Claim(offset + kPageSize, what);
    HeaderInfo h;
    h.root = Le32(p + kHdrRoot);
    h.freeList = Le32(p + kHdrFreeList);
    h.keyLength = Le16(p + kHdrKeyLength);
    h.options = p[kHdrOptions];
    if (h.keyLength < 1 || h.keyLength > kMaxKeyLength)
        Fail(QStringLiteral("%1 at %2 has key length %3")
                 .arg(QLatin1String(what), Hex(offset))
                 .arg(h.keyLength));
    if ((h.options & kOptCompact) == 0 || p[kHdrSignature] != kSignature)
        Fail(QStringLiteral("%1 at %2 is not a compact index header (options %3, signature %4)")
                 .arg(QLatin1String(what), Hex(offset), Hex(h.options), Hex(p[kHdrSignature])));
    const int descending = Le16(p + kHdrDescending);
    if (descending > 1)
        Fail(QStringLiteral("%1 at %2 has order word %3")
                 .arg(QLatin1String(what), Hex(offset))
                 .arg(descending));
    h.descending = descending == 1;
    h.keyExpression = PoolText(p, kHdrKeyOffset, kHdrKeyExprLength, offset);
    h.forExpression = PoolText(p, kHdrForOffset, kHdrForLength, offset);
    // The index header may do without a key expression, but a tag's expression is what its filler
    // is chosen from.
    if (!indexHeader && h.keyExpression.empty())
        Fail(QStringLiteral("tag header at %1 has no key expression").arg(Hex(offset)));
    return h;
}

// Marks the free pages before any tree is walked, so that a tree pointing at one of them is caught
// by Claim(). A head of 0 or kNoPage is an empty list.
void CdxReader::ReadFreeList(std::uint32_t head)
{
    // Engines differ on the end marker.
    for (std::uint32_t page = head; page != 0 && page != kNoPage; page = Le32(data_ + page)) {
        if (page < kHeaderSize)
            Fail(QStringLiteral("free page list points into the index header (%1)").arg(Hex(page)));
        // Must come before the loop steps on, because the next link is read from the first four
        // bytes of this page. A list that loops fails here on its second visit.
        Claim(page, "free page");
    }
}

// An interior entry repeats the last key and record of the page it points to; this holds the page
// to what its parent said.
void CdxReader::CheckLastEntry(
    const Child& page, const unsigned char* key, std::uint32_t record, int keyLength) const
{
    if (page.lastKey == nullptr)
        return;
    if (record != page.lastRecord || std::memcmp(key, page.lastKey, std::size_t(keyLength)) != 0)
        Fail(QStringLiteral("parent entry of page %1 differs from its last key").arg(Hex(page.offset)));
}

// Gathers the children of one interior level, left to right, each with its parent's entry.
std::vector<Child> CdxReader::ReadInteriorLevel(const std::vector<Child>& level, int keyLength)
{
    // For keys of 10 bytes an entry takes 18, so 500 / 18 = 27 fit. Keeping the count within this
    // keeps the reads below inside the page.
    const int capacity = InteriorCapacity(keyLength);
    const int entrySize = keyLength + 8;
    std::vector<Child> children;
    for (const Child& page : level) {
        const unsigned char* p = data_ + page.offset;
        const int count = Le16(p + kNodeCount);
        if (count < 1 || count > capacity)
            Fail(QStringLiteral("interior page %1 holds %2 keys (1 to %3 fit)")
                     .arg(Hex(page.offset))
                     .arg(count)
                     .arg(capacity));
        for (int i = 0; i < count; ++i) {
            // An entry is the key, then the record number and the child's offset, both big-endian.
            // With 10-byte keys they stand at bytes 10 and 14, and the next entry begins at 18.
            const unsigned char* e = p + kInteriorEntries + i * entrySize;
            const std::uint32_t child = Be32(e + keyLength + 4);
            if (child < kHeaderSize)
                Fail(QStringLiteral("interior page %1 points into the index header").arg(Hex(page.offset)));
            // The offset is only collected here; CheckLevelChain claims it before anything is read
            // through it.
            children.push_back({ child, e, Be32(e + keyLength) });
        }
        const unsigned char* last = p + kInteriorEntries + (count - 1) * entrySize;
        CheckLastEntry(page, last, Be32(last + keyLength), keyLength);
    }
    return children;
}

// The pages of one level must be exactly one sibling chain, in their parents' order, all leaves
// or all interior pages.
void CdxReader::CheckLevelChain(const std::vector<Child>& level, bool& leaves)
{
    for (std::size_t i = 0; i < level.size(); ++i) {
        const unsigned char* p = Claim(level[i].offset, "tree page");
        const int attribute = Le16(p + kNodeAttribute);
        // Below the root the root bit must be clear, which leaves 0 for an interior page and 2 for
        // a leaf.
        if (attribute != 0 && attribute != kAttrLeaf)
            Fail(QStringLiteral("page %1 has attribute %2 below the root")
                     .arg(Hex(level[i].offset))
                     .arg(attribute));
        // The first page decides for the whole level. There is one, since ReadInteriorLevel
        // refuses a page without children.
        if (i == 0)
            leaves = attribute == kAttrLeaf;
        else if (leaves != (attribute == kAttrLeaf))
            Fail(QStringLiteral("leaves at different depths (page %1)").arg(Hex(level[i].offset)));
        // The two outer ends of the chain must hold kNoPage; between them each page names its
        // neighbours, even where these have different parents.
        const std::uint32_t left = i == 0 ? kNoPage : level[i - 1].offset;
        const std::uint32_t right = i + 1 == level.size() ? kNoPage : level[i + 1].offset;
        if (Le32(p + kNodeLeft) != left || Le32(p + kNodeRight) != right)
            Fail(QStringLiteral("broken sibling chain at page %1").arg(Hex(level[i].offset)));
    }
}

// Rebuilds the keys of one leaf and appends them to `out`. Fixed-size entries run upward from byte
// 24, while the key bytes are stacked downward from the end of the page. A key stores neither the
// leading bytes it shares with the one before (dup) nor its trailing filler (trail): with 10-byte
// keys, ABD after ABC has dup 2 and trail 7, and stores only the D.
void CdxReader::DecodeLeaf(const Child& page, int keyLength, char filler, std::vector<CdxEntry>& out)
{
    const unsigned char* p = data_ + page.offset;
    const QString at = Hex(page.offset);
    const int count = Le16(p + kNodeCount);
    LeafWidths w;
    w.recBits = p[kLeafRecBits];
    w.dupBits = p[kLeafDupBits];
    w.trailBits = p[kLeafTrailBits];
    w.bytes = p[kLeafEntryBytes];
    // The limits on the widths come first, so that Mask() is not asked to shift by 64 bits or
    // more, and an entry of at most 8 bytes fits the 64-bit word it is gathered in. Widths of 16,
    // 4 and 4 bits, for example, make 3 bytes.
    if (w.bytes < 1 || w.bytes > 8 || w.recBits > 32 || w.dupBits > 8 || w.trailBits > 8
        || w.recBits + w.dupBits + w.trailBits != 8 * w.bytes || Le32(p + kLeafRecMask) != Mask(w.recBits)
        || p[kLeafDupMask] != Mask(w.dupBits) || p[kLeafTrailMask] != Mask(w.trailBits))
        Fail(QStringLiteral("leaf %1 has inconsistent bit widths").arg(at));
    const int entryEnd = kLeafEntries + count * w.bytes;
    if (entryEnd > int(kPageSize))
        Fail(QStringLiteral("leaf %1 holds %2 keys, more than fit").arg(at).arg(count));
    // Only a leaf that is itself the root may be empty, which is how a tag without entries reads.
    if (count == 0 && page.lastKey != nullptr)
        Fail(QStringLiteral("leaf %1 holds no key").arg(at));

    // Two buffers swapped after each entry, so that the previous key is at hand for its shared
    // bytes. ReadHeader has limited the key length to their size.
    std::array<unsigned char, kMaxKeyLength> buffers[2];
    unsigned char* key = buffers[0].data();
    unsigned char* previous = buffers[1].data();
    int runStart = int(kPageSize);
    for (int i = 0; i < count; ++i) {
        std::uint64_t v = 0;
        for (int b = 0; b < w.bytes; ++b)
            v |= std::uint64_t(p[kLeafEntries + i * w.bytes + b]) << (8 * b);
        // The record number takes the lowest bits, then dup, then trail. With widths 16, 4 and 4,
        // the bytes 05 00 72 give 0x720005: record 5, dup 2, trail 7.
        const auto record = static_cast<std::uint32_t>(v & Mask(w.recBits));
        const int dup = int((v >> w.recBits) & Mask(w.dupBits));
        const int trail = int((v >> (w.recBits + w.dupBits)) & Mask(w.trailBits));
        // The first key of a page has no predecessor there, so its dup must be 0; this also keeps
        // the unfilled `previous` buffer from being used.
        if (dup + trail > keyLength || (i == 0 && dup != 0))
            Fail(QStringLiteral("leaf %1 entry %2 has dup %3, trail %4").arg(at).arg(i).arg(dup).arg(trail));
        const int run = keyLength - dup - trail;
        // ABC as first key takes 3 bytes and starts at 512 - 3 = 509; the D of ABD then lies at
        // 508.
        runStart -= run;
        if (runStart < entryEnd)
            Fail(QStringLiteral("leaf %1 key bytes overlap its entries").arg(at));
        if (record == 0)
            Fail(QStringLiteral("leaf %1 entry %2 has record number 0").arg(at).arg(i));
        std::memcpy(key, previous, std::size_t(dup));
        std::memcpy(key + dup, p + runStart, std::size_t(run));
        std::memset(key + dup + run, static_cast<unsigned char>(filler), std::size_t(trail));

        // `out` still holds the entries of the leaves before, so the order is checked across pages
        // as well. Equal keys are allowed when their record numbers rise.
        if (!out.empty()) {
            const int order = std::memcmp(out.back().key.data(), key, std::size_t(keyLength));
            if (order > 0 || (order == 0 && out.back().record >= record))
                Fail(QStringLiteral("keys out of order in leaf %1, entry %2").arg(at).arg(i));
        }
        out.push_back({ std::string(reinterpret_cast<const char*>(key), std::size_t(keyLength)), record });
        std::swap(key, previous);
    }
    // The free count must be exactly the gap between entries and key bytes. Two 3-byte entries end
    // at 24 + 6 = 30, so with key bytes from 508 it is 478; an empty leaf has 488.
    if (Le16(p + kLeafFree) != runStart - entryEnd)
        Fail(QStringLiteral("leaf %1 says %2 free bytes, holds %3")
                 .arg(at)
                 .arg(Le16(p + kLeafFree))
                 .arg(runStart - entryEnd));
    // After the last swap it is `previous` that holds the last key.
    if (count > 0)
        CheckLastEntry(page, previous, out.back().record, keyLength);
}

// Walks one B-tree level by level from its root, checking each level's chain against the
// parents' entries, then decodes the leaves left to right.
void CdxReader::ReadTree(std::uint32_t root, int keyLength, char filler, std::vector<CdxEntry>& out)
{
    if (root < kHeaderSize)
        Fail(QStringLiteral("root pointer %1 points into the index header").arg(Hex(root)));
    const unsigned char* p = Claim(root, "root page");
    const int attribute = Le16(p + kNodeAttribute);
    // The root has attribute 1, or 3 when it is also the only leaf.
    if ((attribute & ~3) != 0 || (attribute & kAttrRoot) == 0)
        Fail(QStringLiteral("root page %1 has attribute %2").arg(Hex(root)).arg(attribute));
    if (Le32(p + kNodeLeft) != kNoPage || Le32(p + kNodeRight) != kNoPage)
        Fail(QStringLiteral("root page %1 has siblings").arg(Hex(root)));

    std::vector<Child> level { { root, nullptr, 0 } };
    bool leaves = (attribute & kAttrLeaf) != 0;
    // Ends because each level claims pages not used before, and the file has a limited number of
    // them.
    while (!leaves) {
        level = ReadInteriorLevel(level, keyLength);
        CheckLevelChain(level, leaves);
    }
    // Added up only to reserve the room at once; DecodeLeaf checks each count against its page.
    std::size_t total = 0;
    for (const Child& leaf : level)
        total += Le16(data_ + leaf.offset + kNodeCount);
    out.reserve(total);
    for (const Child& leaf : level)
        DecodeLeaf(leaf, keyLength, filler, out);
}

// Tag names with the offsets of their headers, in name order.
std::vector<std::pair<std::string, std::uint32_t>> CdxReader::ReadDirectory(std::uint32_t root, int keyLength)
{
    // The directory is a tree like the others, with tag names as keys and the offset of the tag's
    // header in place of a record number.
    std::vector<CdxEntry> names;
    ReadTree(root, keyLength, ' ', names);
    std::vector<std::pair<std::string, std::uint32_t>> tags;
    std::set<std::string> seen;
    for (CdxEntry& entry : names) {
        std::string name = std::move(entry.key);
        // Done before the test for repeats, so that names differing only in trailing blanks or
        // zeros count as the same.
        while (!name.empty() && (name.back() == ' ' || name.back() == '\0'))
            name.pop_back();
        if (name.empty() || !seen.insert(name).second)
            Fail(QStringLiteral("tag directory holds an empty or repeated name \"%1\"")
                     .arg(QString::fromLatin1(name)));
        if (entry.record < kHeaderSize)
            Fail(QStringLiteral("tag %1 points into the index header").arg(QString::fromLatin1(name)));
        tags.emplace_back(std::move(name), entry.record);
    }
    return tags;
}

std::vector<CdxTag> CdxReader::Read(const CdxFillerFor& fillerFor)
{
    // Comes first because the flags are sized from whole pages and the index header is read next.
    CheckSize();
    claimed_.assign(size_ / kPageSize, false);
    const HeaderInfo index = ReadHeader(0, true);
    ReadFreeList(index.freeList);
    std::vector<CdxTag> tags;
    for (auto& [name, headerOffset] : ReadDirectory(index.root, index.keyLength)) {
        const HeaderInfo h = ReadHeader(headerOffset, false);
        CdxTag& tag = tags.emplace_back();
        tag.name = std::move(name);
        tag.keyExpression = h.keyExpression;
        tag.forExpression = h.forExpression;
        tag.descending = h.descending;
        tag.unique = (h.options & kOptUnique) != 0;
        tag.keyLength = h.keyLength;
        // Needed before the tree is read, since DecodeLeaf puts this byte back at the end of keys
        // and compares them with it. Without a function the filler is a blank.
        tag.filler = fillerFor ? fillerFor(tag.keyExpression) : ' ';
        ReadTree(h.root, h.keyLength, tag.filler, tag.entries);
    }
    return tags;
}

} // namespace

std::vector<CdxTag> ReadCdx(const QString& path, const CdxFillerFor& fillerFor)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("Cannot open index file %1: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll() returns what it got even when reading fails, so only the error state tells a short
    // read from a whole file.
    if (file.error() != QFileDevice::NoError)
        throw EDatabaseError(QStringLiteral("Cannot read index file %1: %2").arg(path, file.errorString()));
    return CdxReader(path, std::move(bytes)).Read(fillerFor);
}

} // namespace nimbel::store
