#pragma once
// The commands of nimbel-cli over the core: start-up, data folder, import, study, micro, summary.

#include "cli/cli_options.h"

#include <QTextStream>

namespace nimbel::cli {

// Exit status of the program.
enum ExitCode { kSuccess = 0, kFailed = 1, kUsage = 2 };

// Runs the command of a valid command line; messages go to `err` in the chosen language, the
// summary to `out`. Returns kSuccess or kFailed.
int RunCommand(const CliOptions& options, QTextStream& out, QTextStream& err);

} // namespace nimbel::cli
