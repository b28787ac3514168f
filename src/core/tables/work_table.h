#pragma once
// Making and removing a working table: file, exclusive opening, tags, active order.

#include "core/tables/table_layouts.h"

#include <QString>

namespace nimbel::store {
class Table;
}

namespace nimbel::tables {

// Creates the file at `path` with `layout`, points `table` at it, opens it exclusively, adds
// `tags` in order and makes the first one the active order.
void CreateWorkTable(store::Table& table, const QString& path, const FieldList& layout, const TagList& tags);

// Opens an existing table exclusively with its known tags, active order the first tag.
void OpenWorkTable(store::Table& table, const QString& path, const TagList& tags);

// Cancels a pending edit, closes the table, makes it shared again and, when `deleteFiles`,
// deletes its files (.DBF, index, memo, ".LFN"). Never throws: a table that cannot be removed
// is left behind rather than hiding the error that brought us here.
void RemoveWorkTable(store::Table& table, bool deleteFiles) noexcept;

} // namespace nimbel::tables
