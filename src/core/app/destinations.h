#pragma once
// Where the program may write a file the user names (a results workbook, a printed report, a
// folder of kept tables): never over the data folder's own files, never onto something that is
// not a file (a device, a pipe, a folder), which a replacement would destroy.

#include "core/language.h"

#include <QString>

namespace nimbel::app {

// Why `path` cannot receive a file, or empty when it can: no name, one of the files of the data
// folder `dataFolder` (its tables, their indexes, its saved study), or something that exists and
// is not a regular file (a link is followed). In the language `langue`.
QString FileDestinationProblem(const QString& path, const QString& dataFolder, Language langue);

// The same for a folder that receives copies of tables: no name, the data folder itself, or
// something that exists and is not a folder.
QString FolderDestinationProblem(const QString& path, const QString& dataFolder, Language langue);

} // namespace nimbel::app
