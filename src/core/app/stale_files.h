#pragma once
// Our own temporary files that a killed program left behind: page tables and report pictures in
// the temporary folder ("nim-<process>-XXXXXX..."), files written beside their target
// (".nimbel-<process>-<n>~<name>"), index files being written (".CDX.~<process>"). Each name
// carries the process that made it: a file is stale when that process no longer runs, or when it
// is older than a day (a process number can come back). Only files of these patterns, owned by
// the user who runs the program, are ever removed.

#include <QString>

namespace nimbel::app {

// Whether the process `pid` still runs on this machine (one of another user counts as running).
bool ProcessRuns(qint64 pid);

// Whether the file of a process `pid` (as its name says) is stale: the process is gone, or the
// file was last written more than a day ago.
bool IsStale(const QString& file, qint64 pid);

// Removes the stale files of our patterns from `folder` (not its subfolders); returns how many.
int RemoveStaleTemporaryFiles(const QString& folder);

// The process number a name of our patterns carries, or -1 for any other name.
qint64 TemporaryFileOwner(const QString& fileName);

} // namespace nimbel::app
