// nimbel-cli: the program's work without a screen, for engineers who script their studies.
#include "cli/cli_application.h"
#include "cli/cli_commands.h"
#include "cli/cli_options.h"
#include "cli/cli_texts.h"
#include "core/app/start_up_environment.h"

#include <QCoreApplication>
#include <QTextStream>

// Returns the process exit code. Help and version go to stdout with kSuccess, a bad command line
// goes to stderr with the usage text and kUsage, and only a Run reaches RunCommand, whose result
// is passed on.
int main(int argc, char** argv)
{
    using namespace nimbel::cli;
    // The command line is read first: it tells which application the command needs.
    QStringList arguments;
    // Starts at 1 because argv[0] is the program itself. The arguments are decoded by hand since
    // no application object exists yet to supply them.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ParseResult parsed
        = ParseCommandLine(arguments, nimbel::app::LanguageOfLocale(nimbel::app::MessagesLocaleOfProcess()));
    // The flag is true only for a Run that names a report; help, version and errors pass false.
    const std::unique_ptr<QCoreApplication> app = MakeApplication(
        argc, argv, parsed.kind == ParseResult::Kind::Run && !parsed.options.report.isEmpty());
    QCoreApplication::setApplicationName(QStringLiteral("nimbel-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NIMBEL_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);

    switch (parsed.kind) {
    case ParseResult::Kind::Help:
        out << UsageText(parsed.usageLangue);
        return kSuccess;
    case ParseResult::Kind::Version:
        out << "nimbel-cli " << NIMBEL_VERSION << '\n';
        return kSuccess;
    case ParseResult::Kind::Error:
        err << "nimbel-cli: " << parsed.error << "\n\n" << UsageText(parsed.usageLangue);
        return kUsage;
    case ParseResult::Kind::Run:
        break;
    }
    return RunCommand(parsed.options, out, err);
}
