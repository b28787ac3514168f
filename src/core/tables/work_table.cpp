#include "core/tables/work_table.h"

#include "core/store/table.h"

namespace nimbel::tables {

void CreateWorkTable(store::Table& table, const QString& path, const FieldList& layout, const TagList& tags)
{
    // A page table is named as the program knows it, not by its temporary file.
    const QString shown = table.displayName() != table.filePath() ? table.displayName() : QString();
    store::Table::CreateTable(path, layout, shown);
    table.setTableName(path);
    table.setKnownTags(tags);
    table.setExclusive(true);
    table.Open();
    for (const store::TagDef& tag : tags)
        table.IndexTag(QString::fromStdString(tag.name), QString::fromStdString(tag.keyExpression),
            QString::fromStdString(tag.forExpression), tag.descending);
    if (!tags.empty())
        table.setIndexOrder(QString::fromStdString(tags.front().name));
}

void OpenWorkTable(store::Table& table, const QString& path, const TagList& tags)
{
    table.setTableName(path);
    table.setKnownTags(tags);
    table.setExclusive(true);
    table.Open();
    if (!tags.empty())
        table.setIndexOrder(QString::fromStdString(tags.front().name));
}

void RemoveWorkTable(store::Table& table, bool deleteFiles) noexcept
{
    try {
        if (table.active() && table.state() != store::TableState::Browse)
            table.Cancel();
        table.Close();
        table.setExclusive(false);
        if (deleteFiles && !table.tableName().isEmpty())
            store::Table::DeleteTable(table.filePath());
    } catch (...) {
        // Left behind in the temporary folder; nothing the user can act on.
    }
}

} // namespace nimbel::tables
