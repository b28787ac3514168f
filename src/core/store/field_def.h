#pragma once
// One field of a table layout, as its descriptor in the .DBF header gives it.

#include <string>
#include <vector>

namespace nimbel::store {

struct FieldDef {
    std::string name; // upper case, at most 10 characters
    char type = 'C'; // 'C' character, 'N' numeric, 'D' date
    int width = 0; // bytes in the record
    int decimals = 0; // N fields only
    int offset = 0; // position in the record buffer; 1 for the first field (byte 0 is the deletion flag)
};

using FieldList = std::vector<FieldDef>;

// Index of the field named `name` (any case) in `fields`, or -1.
int FindField(const FieldList& fields, std::string_view name);

} // namespace nimbel::store
