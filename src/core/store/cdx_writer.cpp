// Writing a .CDX file as a bulk build: every tree is laid out anew, leaves packed until the next
// key does not fit, interior pages filled to capacity. The whole file is built in memory, then
// written through a temporary file renamed over the old one, so a crash never leaves half an index.
//
// Page order: index header, tag directory, then per tag its header, its root, the interior levels
// top-down and the leaves, so a one-page tree sits right after its header as other engines put it.

#include "core/exceptions.h"
#include "core/store/cdx_file.h"
#include "core/store/cdx_pages.h"
#include "core/system_error.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <numeric>
#include <unistd.h>

namespace nimbel::store {

using namespace cdx;

namespace {

// Compression of one entry on its page.
struct EntryShape {
    std::uint8_t dup;
    std::uint8_t trail;
};

struct LeafPlan {
    std::size_t first = 0;
    int count = 0;
    LeafWidths widths;
};

struct TreePlan {
    std::vector<EntryShape> shapes;
    std::vector<LeafPlan> leaves;
    std::vector<std::size_t> levelPages; // root level first, leaves last
    std::size_t pageCount = 0;
};

class CdxWriter {
public:
    explicit CdxWriter(const QString& path)
        : path_(path)
    {
    }
    void Write(const std::vector<CdxTag>& tags);

private:
    // The table that writes its index names itself and the file in its own message.
    [[noreturn]] void Fail(const QString& fault) const { throw EDatabaseError(fault); }

    std::string CheckTag(const CdxTag& tag) const;
    TreePlan PlanTree(const std::vector<CdxEntry>& entries, int keyLength, char filler) const;
    std::vector<CdxEntry> PlanDirectory(const std::vector<std::string>& names,
        const std::vector<TreePlan>& plans, std::vector<std::uint32_t>& headerOffsets, TreePlan& plan) const;
    static std::uint32_t WriteTree(unsigned char* file, std::uint32_t base, const TreePlan& plan,
        const std::vector<CdxEntry>& entries, int keyLength);
    static void WriteLeaf(unsigned char* p, const LeafPlan& leaf, const TreePlan& plan,
        const std::vector<CdxEntry>& entries, int keyLength);
    static void WriteHeader(unsigned char* p, std::uint32_t root, int keyLength, std::uint8_t options,
        bool descending, const std::string& keyExpression, const std::string& forExpression);
    void Save(const QByteArray& bytes) const;

    QString path_;
};

// Returns the tag's name in upper case, after checking everything the file cannot hold.
std::string CdxWriter::CheckTag(const CdxTag& tag) const
{
    std::string name = tag.name;
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const QString shown = QString::fromLatin1(name);
    if (name.empty() || name.size() > std::size_t(kMaxTagName)
        || std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
        Fail(QStringLiteral("bad tag name \"%1\"").arg(shown));
    if (tag.keyLength < 1 || tag.keyLength > kMaxKeyLength)
        Fail(QStringLiteral("tag %1 has key length %2").arg(shown).arg(tag.keyLength));
    if (tag.keyExpression.empty() || tag.keyExpression.find('\0') != std::string::npos
        || tag.forExpression.find('\0') != std::string::npos
        || tag.keyExpression.size() + tag.forExpression.size() + 2 > std::size_t(kPoolSize))
        Fail(QStringLiteral("tag %1 has an empty or too long expression").arg(shown));
    const auto k = std::size_t(tag.keyLength);
    for (std::size_t i = 0; i < tag.entries.size(); ++i) {
        const CdxEntry& e = tag.entries[i];
        if (e.key.size() != k || e.record == 0)
            Fail(QStringLiteral("tag %1 entry %2 has a key of %3 bytes or record 0")
                     .arg(shown)
                     .arg(i)
                     .arg(e.key.size()));
        if (i > 0) {
            const CdxEntry& p = tag.entries[i - 1];
            const int order = std::memcmp(p.key.data(), e.key.data(), k);
            if (order > 0 || (order == 0 && p.record >= e.record))
                Fail(QStringLiteral("tag %1 entries are not strictly ascending at entry %2")
                         .arg(shown)
                         .arg(i));
        }
    }
    return name;
}

// Packs the leaves greedily and sizes the interior levels. Each page's entry width follows the
// largest record number on it.
TreePlan CdxWriter::PlanTree(const std::vector<CdxEntry>& entries, int keyLength, char filler) const
{
    TreePlan plan;
    plan.shapes.resize(entries.size());
    const LeafWidths base = BaseWidths(keyLength);
    LeafPlan page { 0, 0, base };
    int runBytes = 0;
    int previousTrail = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const char* key = entries[i].key.data();
        int trail = 0;
        while (trail < keyLength && key[keyLength - 1 - trail] == filler)
            ++trail;
        // The shared prefix never reaches into either key's trailing filler.
        int dup = 0;
        if (i > 0) {
            const int limit = keyLength - std::max(previousTrail, trail);
            const char* previous = entries[i - 1].key.data();
            while (dup < limit && previous[dup] == key[dup])
                ++dup;
        }
        previousTrail = trail;
        LeafWidths widths = page.widths;
        if (!WidenFor(widths, entries[i].record))
            Fail(QStringLiteral("record number %1 does not fit a key of %2 bytes")
                     .arg(entries[i].record)
                     .arg(keyLength));
        if (page.count > 0
            && kLeafEntries + (page.count + 1) * widths.bytes + runBytes + keyLength - dup - trail
                > int(kPageSize)) {
            plan.leaves.push_back(page);
            page = { i, 0, base };
            runBytes = 0;
            widths = base;
            WidenFor(widths, entries[i].record);
        }
        if (page.count == 0)
            dup = 0;
        plan.shapes[i] = { static_cast<std::uint8_t>(dup), static_cast<std::uint8_t>(trail) };
        runBytes += keyLength - dup - trail;
        page.widths = widths;
        ++page.count;
    }
    plan.leaves.push_back(page); // an empty tree still has its root leaf

    const std::size_t capacity = std::size_t(InteriorCapacity(keyLength));
    plan.levelPages.push_back(plan.leaves.size());
    while (plan.levelPages.back() > 1)
        plan.levelPages.push_back((plan.levelPages.back() + capacity - 1) / capacity);
    std::reverse(plan.levelPages.begin(), plan.levelPages.end());
    plan.pageCount = std::accumulate(plan.levelPages.begin(), plan.levelPages.end(), std::size_t(0));
    return plan;
}

// The directory's records are the tag header offsets, which follow the directory itself: size it
// again until its page count no longer grows (it only grows, so this ends).
std::vector<CdxEntry> CdxWriter::PlanDirectory(const std::vector<std::string>& names,
    const std::vector<TreePlan>& plans, std::vector<std::uint32_t>& headerOffsets, TreePlan& plan) const
{
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
    for (std::size_t i = 1; i < order.size(); ++i)
        if (names[order[i]] == names[order[i - 1]])
            Fail(QStringLiteral("tag %1 appears twice").arg(QString::fromLatin1(names[order[i]])));

    std::vector<CdxEntry> directory(names.size());
    headerOffsets.assign(names.size(), 0);
    std::size_t directoryPages = 1;
    for (;;) {
        std::uint64_t offset = kHeaderSize + directoryPages * kPageSize;
        for (std::size_t i = 0; i < plans.size(); ++i) {
            headerOffsets[i] = static_cast<std::uint32_t>(offset);
            offset += kHeaderSize + plans[i].pageCount * kPageSize;
            if (offset > 0xFFFFFFFFu)
                Fail(QStringLiteral("the index would exceed 4 GB"));
        }
        for (std::size_t i = 0; i < order.size(); ++i) {
            const std::string& name = names[order[i]];
            directory[i] = { name + std::string(std::size_t(kDirectoryKeyLength) - name.size(), ' '),
                headerOffsets[order[i]] };
        }
        plan = PlanTree(directory, kDirectoryKeyLength, ' ');
        if (plan.pageCount <= directoryPages)
            return directory;
        directoryPages = plan.pageCount;
    }
}

void CdxWriter::WriteLeaf(unsigned char* p, const LeafPlan& leaf, const TreePlan& plan,
    const std::vector<CdxEntry>& entries, int keyLength)
{
    const LeafWidths& w = leaf.widths;
    PutLe32(p + kLeafRecMask, static_cast<std::uint32_t>(Mask(w.recBits)));
    p[kLeafDupMask] = static_cast<unsigned char>(Mask(w.dupBits));
    p[kLeafTrailMask] = static_cast<unsigned char>(Mask(w.trailBits));
    p[kLeafRecBits] = static_cast<unsigned char>(w.recBits);
    p[kLeafDupBits] = static_cast<unsigned char>(w.dupBits);
    p[kLeafTrailBits] = static_cast<unsigned char>(w.trailBits);
    p[kLeafEntryBytes] = static_cast<unsigned char>(w.bytes);
    int runStart = int(kPageSize);
    for (int j = 0; j < leaf.count; ++j) {
        const CdxEntry& e = entries[leaf.first + std::size_t(j)];
        const EntryShape s = plan.shapes[leaf.first + std::size_t(j)];
        const std::uint64_t v = std::uint64_t(e.record) | std::uint64_t(s.dup) << w.recBits
            | std::uint64_t(s.trail) << (w.recBits + w.dupBits);
        unsigned char* out = p + kLeafEntries + j * w.bytes;
        for (int b = 0; b < w.bytes; ++b)
            out[b] = static_cast<unsigned char>(v >> (8 * b));
        const int run = keyLength - s.dup - s.trail;
        runStart -= run;
        std::memcpy(p + runStart, e.key.data() + s.dup, std::size_t(run));
    }
    PutLe16(p + kLeafFree, std::uint32_t(runStart - (kLeafEntries + leaf.count * w.bytes)));
}

// Lays the planned tree out from `base` and returns the root's offset.
std::uint32_t CdxWriter::WriteTree(unsigned char* file, std::uint32_t base, const TreePlan& plan,
    const std::vector<CdxEntry>& entries, int keyLength)
{
    const std::size_t depth = plan.levelPages.size();
    std::vector<std::uint32_t> levelBase(depth);
    for (std::size_t l = 0, pages = 0; l < depth; pages += plan.levelPages[l], ++l)
        levelBase[l] = base + static_cast<std::uint32_t>(pages * kPageSize);
    const auto writeNode = [&](std::size_t level, std::size_t i, std::uint16_t attribute, int count) {
        unsigned char* p = file + levelBase[level] + i * kPageSize;
        const std::size_t pages = plan.levelPages[level];
        PutLe16(p + kNodeAttribute, level == 0 ? attribute | kAttrRoot : attribute);
        PutLe16(p + kNodeCount, std::uint32_t(count));
        PutLe32(p + kNodeLeft, i == 0 ? kNoPage : levelBase[level] + std::uint32_t((i - 1) * kPageSize));
        PutLe32(
            p + kNodeRight, i + 1 == pages ? kNoPage : levelBase[level] + std::uint32_t((i + 1) * kPageSize));
        return p;
    };

    // Index of the last entry under each page of the level below, for the parents' entries.
    std::vector<std::size_t> lastBelow(plan.leaves.size());
    for (std::size_t i = 0; i < plan.leaves.size(); ++i) {
        const LeafPlan& leaf = plan.leaves[i];
        WriteLeaf(writeNode(depth - 1, i, kAttrLeaf, leaf.count), leaf, plan, entries, keyLength);
        lastBelow[i] = leaf.first + std::size_t(leaf.count) - 1;
    }
    const std::size_t capacity = std::size_t(InteriorCapacity(keyLength));
    const std::size_t entrySize = std::size_t(keyLength) + 8;
    for (std::size_t level = depth - 1; level-- > 0;) {
        std::vector<std::size_t> last(plan.levelPages[level]);
        for (std::size_t i = 0; i < last.size(); ++i) {
            const std::size_t first = i * capacity;
            const std::size_t count = std::min(capacity, lastBelow.size() - first);
            unsigned char* p = writeNode(level, i, 0, int(count));
            for (std::size_t j = 0; j < count; ++j) {
                const CdxEntry& e = entries[lastBelow[first + j]];
                unsigned char* out = p + kInteriorEntries + j * entrySize;
                std::memcpy(out, e.key.data(), std::size_t(keyLength));
                PutBe32(out + keyLength, e.record);
                PutBe32(out + keyLength + 4, levelBase[level + 1] + std::uint32_t((first + j) * kPageSize));
            }
            last[i] = lastBelow[first + count - 1];
        }
        lastBelow = std::move(last);
    }
    return base;
}

void CdxWriter::WriteHeader(unsigned char* p, std::uint32_t root, int keyLength, std::uint8_t options,
    bool descending, const std::string& keyExpression, const std::string& forExpression)
{
    // Bytes 16-23 stay zero: readers accept that as well as the other engine's markers.
    PutLe32(p + kHdrRoot, root);
    PutLe16(p + kHdrKeyLength, std::uint32_t(keyLength));
    p[kHdrOptions] = options;
    p[kHdrSignature] = kSignature;
    PutLe16(p + kHdrDescending, descending ? 1 : 0);
    const auto keySize = std::uint32_t(keyExpression.size() + 1);
    PutLe16(p + kHdrForOffset, keySize);
    PutLe16(p + kHdrForLength, std::uint32_t(forExpression.size() + 1));
    PutLe16(p + kHdrKeyOffset, 0);
    PutLe16(p + kHdrKeyExprLength, keySize);
    std::memcpy(p + kHdrPool, keyExpression.data(), keyExpression.size());
    std::memcpy(p + kHdrPool + keySize, forExpression.data(), forExpression.size());
}

// Written beside the old index and renamed over it, with the system's own reason on failure (a
// full disk reads "No space left on device"); the file beside goes whatever happens. Not synced:
// an index that does not match its rows after a crash is rebuilt from them at the next opening.
void CdxWriter::Save(const QByteArray& bytes) const
{
    const QByteArray target = QFile::encodeName(path_);
    const QByteArray temporary = target + ".~" + QByteArray::number(::getpid());
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        Fail(SystemErrorText(errno));
    int cause = 0;
    for (qsizetype done = 0; done < bytes.size() && cause == 0;) {
        const ssize_t n
            = ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n == 0 || errno != EINTR)
            cause = n == 0 ? ENOSPC : errno;
    }
    if (::close(fd) != 0 && cause == 0)
        cause = errno;
    if (cause == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        cause = errno;
    if (cause != 0) {
        ::unlink(temporary.constData());
        Fail(SystemErrorText(cause));
    }
}

void CdxWriter::Write(const std::vector<CdxTag>& tags)
{
    std::vector<std::string> names;
    std::vector<TreePlan> plans;
    for (const CdxTag& tag : tags) {
        names.push_back(CheckTag(tag));
        plans.push_back(PlanTree(tag.entries, tag.keyLength, tag.filler));
    }
    std::vector<std::uint32_t> headerOffsets;
    TreePlan directoryPlan;
    const std::vector<CdxEntry> directory = PlanDirectory(names, plans, headerOffsets, directoryPlan);

    const std::size_t size = tags.empty()
        ? kHeaderSize + directoryPlan.pageCount * kPageSize
        : headerOffsets.back() + kHeaderSize + plans.back().pageCount * kPageSize;
    QByteArray bytes(qsizetype(size), '\0');
    auto* file = reinterpret_cast<unsigned char*>(bytes.data());
    const std::uint32_t directoryRoot
        = WriteTree(file, kHeaderSize, directoryPlan, directory, kDirectoryKeyLength);
    WriteHeader(
        file, directoryRoot, kDirectoryKeyLength, kOptStructural | kOptCompound | kOptCompact, false, {}, {});
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const CdxTag& tag = tags[i];
        const std::uint32_t root
            = WriteTree(file, headerOffsets[i] + kHeaderSize, plans[i], tag.entries, tag.keyLength);
        std::uint8_t options = kOptCompound | kOptCompact;
        if (!tag.forExpression.empty())
            options |= kOptFor;
        if (tag.unique)
            options |= kOptUnique;
        WriteHeader(file + headerOffsets[i], root, tag.keyLength, options, tag.descending, tag.keyExpression,
            tag.forExpression);
    }
    Save(bytes);
}

} // namespace

void WriteCdx(const QString& path, const std::vector<CdxTag>& tags)
{
    CdxWriter(path).Write(tags);
}

} // namespace nimbel::store
