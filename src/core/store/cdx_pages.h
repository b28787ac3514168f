#pragma once
// Page layout of the .CDX file, shared by its reader and its writer only. Multi-byte words are
// little-endian unless a helper says BE.

#include <cstdint>
#include <cstring>

namespace nimbel::store::cdx {

constexpr std::uint32_t kPageSize = 512;
constexpr std::uint32_t kHeaderSize = 1024; // index header and every tag header take two pages
constexpr std::uint32_t kNoPage = 0xFFFFFFFF;
constexpr int kMaxKeyLength = 240;
constexpr int kDirectoryKeyLength = 10;
constexpr int kMaxTagName = 10;
constexpr int kPoolSize = 512;

// Header fields (index header and tag headers).
constexpr int kHdrRoot = 0;
constexpr int kHdrFreeList = 4;
constexpr int kHdrKeyLength = 12;
constexpr int kHdrOptions = 14;
constexpr int kHdrSignature = 15;
constexpr int kHdrDescending = 502;
constexpr int kHdrForOffset = 504;
constexpr int kHdrForLength = 506;
constexpr int kHdrKeyOffset = 508;
constexpr int kHdrKeyExprLength = 510;
constexpr int kHdrPool = 512;

constexpr std::uint8_t kOptUnique = 0x01;
constexpr std::uint8_t kOptFor = 0x08;
constexpr std::uint8_t kOptCompact = 0x20;
constexpr std::uint8_t kOptCompound = 0x40;
constexpr std::uint8_t kOptStructural = 0x80;
constexpr std::uint8_t kSignature = 0x01;

// Node header of every tree page.
constexpr std::uint16_t kAttrRoot = 1;
constexpr std::uint16_t kAttrLeaf = 2;
constexpr int kNodeAttribute = 0;
constexpr int kNodeCount = 2;
constexpr int kNodeLeft = 4;
constexpr int kNodeRight = 8;
constexpr int kInteriorEntries = 12;
constexpr int kInteriorSpace = 500;

// Leaf page fields after the node header.
constexpr int kLeafFree = 12;
constexpr int kLeafRecMask = 14;
constexpr int kLeafDupMask = 18;
constexpr int kLeafTrailMask = 19;
constexpr int kLeafRecBits = 20;
constexpr int kLeafDupBits = 21;
constexpr int kLeafTrailBits = 22;
constexpr int kLeafEntryBytes = 23;
constexpr int kLeafEntries = 24;

inline std::uint16_t Le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t Le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
        | std::uint32_t(p[3]) << 24;
}
inline std::uint32_t Be32(const unsigned char* p)
{
    return std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16
        | std::uint32_t(p[0]) << 24;
}
inline void PutLe16(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void PutLe32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void PutBe32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[3 - i] = static_cast<unsigned char>(v >> (8 * i));
}

inline int InteriorCapacity(int keyLength)
{
    return kInteriorSpace / (keyLength + 8);
}

inline std::uint64_t Mask(int bits)
{
    return (std::uint64_t(1) << bits) - 1;
}

// Bit widths of one leaf page's entries: recBits + dupBits + trailBits = 8 * bytes.
struct LeafWidths {
    int recBits = 0;
    int dupBits = 0;
    int trailBits = 0;
    int bytes = 0;
};

// The widths every page of a tag starts from: dup and trail counts need the bits to write K.
inline LeafWidths BaseWidths(int keyLength)
{
    int bits = 0;
    while ((keyLength >> bits) != 0)
        ++bits;
    LeafWidths w;
    w.dupBits = w.trailBits = bits;
    w.bytes = bits <= 8 ? 3 : bits <= 12 ? 4 : 5;
    w.recBits = 8 * w.bytes - 2 * bits;
    return w;
}

// Widens a page's entries byte by byte until `maxRecord` fits; false when the record mask (four
// bytes in the page header) cannot hold it.
inline bool WidenFor(LeafWidths& w, std::uint32_t maxRecord)
{
    while (maxRecord > Mask(w.recBits)) {
        if (w.recBits + 8 > 32)
            return false;
        w.recBits += 8;
        ++w.bytes;
    }
    return true;
}

} // namespace nimbel::store::cdx
