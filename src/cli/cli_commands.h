#pragma once
// The commands of nimbel-cli over the core: start-up, data folder, import, study, micro, summary.

#include "cli/cli_options.h"

#include <QTextStream>

#include <initializer_list>
#include <utility>

namespace nimbel::store {
class Table;
}
namespace nimbel::tables {
class CalcPageTables;
}

namespace nimbel::cli {

// Exit status of the program.
enum ExitCode { kSuccess = 0, kFailed = 1, kUsage = 2 };

// Runs the command of a valid command line; messages go to `err` in the chosen language, the
// summary to `out`. Returns kSuccess or kFailed.
int RunCommand(const CliOptions& options, QTextStream& out, QTextStream& err);

// Copies each table (its .DBF with its .CDX) into `folder` under the name given, made when
// missing; the tables are flushed first so that their index files are whole. Throws EInOutError.
void CopyTables(std::initializer_list<std::pair<store::Table*, const char*>> kept, const QString& folder);

// Copies the page tables MESJOUR, RESULTAT, RESULTATB and EVINF (each .DBF with its .CDX) into
// `folder` under those names, made when missing; the tables are flushed first so that their
// index files are whole. Throws EInOutError.
void KeepTables(tables::CalcPageTables& tables, const QString& folder);

} // namespace nimbel::cli
