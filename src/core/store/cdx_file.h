#pragma once
// The structural compound index file (.CDX): 512-byte pages, a tag directory, one B-tree per tag
// with compressed leaves. Reading gives every tag with its entries in stored (ascending) order;
// writing lays the whole file out anew from such tags.

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nimbel::store {

struct CdxEntry {
    std::string key; // exactly keyLength bytes, trailing filler restored
    std::uint32_t record; // 1-based record number
};

struct CdxTag {
    std::string name; // upper case, at most 10 characters
    std::string keyExpression; // as given when the tag was made
    std::string forExpression; // empty when the tag has no FOR condition
    bool descending = false;
    bool unique = false;
    int keyLength = 0;
    char filler = ' '; // trailing filler of the keys: ' ' for character keys, 0 otherwise
    std::vector<CdxEntry> entries; // strictly ascending by (key bytes as unsigned, record)
};

// Tells the reader the trailing filler of a tag from its key expression (the file does not
// record the key's type).
using CdxFillerFor = std::function<char(const std::string& keyExpression)>;

// Reads every tag of the file, in the directory's (name) order. Throws EDatabaseError naming the
// file and the fault on any damage: truncated file, pointer outside the file or not on a page,
// loops, bad node attributes or counts, keys out of order, broken sibling chains.
std::vector<CdxTag> ReadCdx(const QString& path, const CdxFillerFor& fillerFor);

// Writes the file anew (through a temporary file renamed over the old one) holding `tags` in the
// given order. Entries must be strictly ascending; throws EDatabaseError otherwise or on I/O errors.
void WriteCdx(const QString& path, const std::vector<CdxTag>& tags);

} // namespace nimbel::store
