#pragma once
// What several store tests share: the layout of a small logged series and the walks that give
// the record numbers in the table's current order.

#include "core/store/table.h"

#include <cstdint>
#include <vector>

namespace nimbel::test {

inline const store::FieldList kSeriesLayout { { "DATEMES", 'D', 8, 0 }, { "TIMEMES", 'C', 8, 0 },
    { "INFLOW", 'N', 20, 6 } };

// The record numbers from the first record to the last in the current order.
inline std::vector<std::uint32_t> Walk(store::Table& t)
{
    std::vector<std::uint32_t> order;
    for (t.First(); !t.Eof(); t.Next())
        order.push_back(t.RecNo());
    return order;
}

// The same from the last record back to the first.
inline std::vector<std::uint32_t> WalkBack(store::Table& t)
{
    std::vector<std::uint32_t> order;
    for (t.Last(); !t.Bof(); t.Prior())
        order.push_back(t.RecNo());
    return order;
}

} // namespace nimbel::test
