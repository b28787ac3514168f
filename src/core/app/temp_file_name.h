#pragma once
// Fresh file names in the temporary folder for the page tables.

#include <QString>

namespace nimbel::app {

// A new unique file name (full path, "nim-<process>-XXXXXX.tmp") in QDir::tempPath(). The name is reserved
// by creating the file, which is deleted at once: only the name is used. Empty on failure.
QString MakeTempFileName();

// The temporary folder as the user set it, for messages: Qt's answer, or the variable that names
// a folder Qt does not find (TMPDIR, TEMP or TMP).
QString TempFolderShown();

} // namespace nimbel::app
