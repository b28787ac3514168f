/*
 * Translates text between Windows-1252 bytes and QString, one character for one byte. Both
 * directions share kHighControls, indexed by byte minus 0x80 for decoding and searched by value
 * for encoding.
 */
#include "core/store/cp1252.h"

#include <array>

namespace nimbel::store {

namespace {

// 0x80..0x9F differ from Latin-1; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC,
    0,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0,
    0x017D,
    0,
    0,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0,
    0x017E,
    0x0178,
};

// The 0 entries of the table cannot match in the search, because U+0000 has already left through
// the first test.
char ToByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

QString FromCp1252(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // An unassigned byte keeps its own number: 0x80 finds 0x20AC in the table, while 0x81
        // finds 0 and becomes U+0081.
        const char16_t c
            = (u >= 0x80 && u < 0xA0 && kHighControls[u - 0x80] != 0) ? kHighControls[u - 0x80] : u;
        text.append(QChar(c));
    }
    return text;
}

std::string ToCp1252(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text)
        bytes.push_back(ToByte(c.unicode()));
    return bytes;
}

} // namespace nimbel::store
