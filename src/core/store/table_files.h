#pragma once
// Files that live beside a table: its index, memo and ".LFN" companions, found whatever the case
// of their extensions, and the new file a table rebuilt whole is written to.

#include <QString>

namespace nimbel::store {

// The file beside `path` with the same base name and extension `ext`, whatever the case of the
// extension; an empty string when there is none.
QString CompanionFile(const QString& path, const QString& ext);

// Where the index of the table `path` goes when it has none yet.
QString NewIndexPath(const QString& path);

} // namespace nimbel::store
