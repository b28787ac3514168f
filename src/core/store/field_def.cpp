/*
 * Finds a field's position in a layout by a linear scan, taking the first whole-name match
 * regardless of letter case.
 */
#include "core/store/field_def.h"

#include <algorithm>
#include <cctype>

namespace nimbel::store {

int FindField(const FieldList& fields, std::string_view name)
{
    const auto same = [name](const FieldDef& f) {
        return f.name.size() == name.size()
            && std::equal(f.name.begin(), f.name.end(), name.begin(), [](char a, char b) {
                   // toupper must not get the negative values a plain char can hold.
                   return std::toupper(static_cast<unsigned char>(a))
                       == std::toupper(static_cast<unsigned char>(b));
               });
    };
    const auto it = std::find_if(fields.begin(), fields.end(), same);
    return it == fields.end() ? -1 : static_cast<int>(it - fields.begin());
}

} // namespace nimbel::store
