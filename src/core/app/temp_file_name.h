#pragma once
// Fresh file names in the temporary folder for the page tables.

#include <QString>

namespace nimbel::app {

// A new unique file name (full path, extension ".tmp") in QDir::tempPath(). The name is reserved
// by creating the file, which is deleted at once: only the name is used. Empty on failure.
QString MakeTempFileName();

} // namespace nimbel::app
