#pragma once
// A table walked in a given order for the length of a step, its earlier order restored after
// (which also releases any scope set meanwhile).

#include "core/store/table.h"

#include <QString>

namespace nimbel::store {

class TableOrder {
public:
    TableOrder(Table& table, const QString& order)
        : table_(table)
        , saved_(table.indexOrder())
    {
        table_.setIndexOrder(order);
    }
    ~TableOrder()
    {
        try {
            if (table_.active())
                table_.setIndexOrder(saved_);
        } catch (...) {
            // Putting the order back is a courtesy; it must not hide an error under way.
        }
    }
    TableOrder(const TableOrder&) = delete;
    TableOrder& operator=(const TableOrder&) = delete;

private:
    Table& table_;
    QString saved_;
};

} // namespace nimbel::store
