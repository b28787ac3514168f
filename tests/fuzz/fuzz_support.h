#pragma once
// What every fuzz target shares: a scratch folder of its own for the files the readers open, and
// the input written there as a file.

#include "core/store/table.h"
#include "core/tables/table_layouts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace nimbel::fuzz {

// In memory where the system offers it: the tables put every rebuilt file on the disk, which is
// what the program must do and what would make a fuzz run crawl.
inline const QTemporaryDir& Scratch()
{
    static const QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
            ? QStringLiteral("/dev/shm/nimbel-fuzz-XXXXXX")
            : QDir::tempPath() + QStringLiteral("/nimbel-fuzz-XXXXXX"));
    if (!dir.isValid())
        std::abort();
    return dir;
}

inline QString ScratchFile(const QString& name)
{
    return Scratch().filePath(name);
}

// Writes the fuzzer's bytes to `name` in the scratch folder and returns its path.
inline QString WriteInput(const QString& name, const std::uint8_t* data, std::size_t size)
{
    const QString path = ScratchFile(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

// IMPORT.DBF with its tag in the scratch folder, made once: each input replaces its rows or
// leaves them.
inline store::Table& ImportTable()
{
    static store::Table table;
    if (!table.active()) {
        const QString path = ScratchFile(QStringLiteral("IMPORT.DBF"));
        store::Table::CreateTable(path, tables::ImportLayout());
        table.setTableName(path);
        table.setKnownTags(tables::ImportTags());
        table.setExclusive(true);
        table.Open();
        table.setIndexOrder(QStringLiteral("PK"));
    }
    return table;
}

} // namespace nimbel::fuzz
