/*
 * Turns the command line into a ParseResult: a run with its options, a request for help or
 * version, or an error text. A first pass only sorts the arguments into named options and
 * positional words, remembering the first unknown option and the first one lacking a value. The
 * message language is then settled, so even errors from that first pass are worded in it. A second
 * pass converts the values, and the last checks compare the options with the command and with each
 * other. Parsing stops at the first error it reports.
 */
#include "cli/cli_options.h"

#include "cli/cli_texts.h"

#include <QRegularExpression>

namespace nimbel::cli {

namespace {

// Membership here decides whether an option consumes a value. "--report" is listed in every build,
// so that a build without reports can answer with its own message instead of calling the option
// unknown.
const QStringList kValued = { "--base", "--data", "--params", "--lang", "--threads", "--first-row",
    "--columns", "--inflow-unit", "--mode", "--keep", "--mip", "--xlsx", "--report" };
// A flag takes no value: "--json=1" is reported as an unknown option.
const QStringList kFlags = { "--debug", "--yes", "--no", "--json", "--rerun", "--help", "-h", "--version" };
const QStringList kImportOnly = { "--first-row", "--columns", "--inflow-unit" };
const QStringList kStudyOnly = { "--mode" };
const QStringList kMicroOnly = { "--mip", "--rerun" };
const QStringList kStudyOrMicro = { "--keep", "--xlsx", "--report" };
// A blank value is refused for these names alone. The check stands before the branches that store
// them.
const QStringList kNamesAPath = { "--keep", "--mip", "--xlsx", "--report" };

// One option as typed, kept in command-line order. The value stays null for a flag.
struct Given {
    QString name;
    QString value;
};

// The language asked for, looked up first so that every later message can use it.
Language UsageLanguage(const std::vector<Given>& given, Language fallback)
{
    for (const Given& g : given) {
        if (g.name != QLatin1String("--lang"))
            continue;
        // A value that is no language is passed over here; the second pass of ParseCommandLine
        // reports it, in the language found by this function.
        if (const std::optional<Language> asked = LanguageOfCode(g.value))
            return *asked;
    }
    return fallback;
}

// Expects exactly seven column letters, with spaces and lower case allowed: "a, b,c,d,e,f,aa"
// becomes A, B, C, D, E, F, AA. An empty part fails the pattern. `columns` is written only once
// all seven have passed, so a refusal leaves it as it was.
bool ParseColumns(const QString& text, intake::ImportColumns& columns)
{
    static const QRegularExpression letters(QStringLiteral("^[A-Z]{1,3}$"));
    QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 7)
        return false;
    for (QString& part : parts) {
        part = part.trimmed().toUpper();
        if (!letters.match(part).hasMatch())
            return false;
    }
    columns = { parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6] };
    return true;
}

} // namespace

bool ReportAvailable()
{
#ifdef NIMBEL_WITH_REPORT
    return true;
#else
    return false;
#endif
}

// `arguments` must not include the program name, because the first positional word is taken as the
// command.
ParseResult ParseCommandLine(const QStringList& arguments, Language localeLangue)
{
    ParseResult result;
    std::vector<Given> given;
    QStringList positional;
    QString unknown;
    QString missing;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" counts as a positional word, not as an option.
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            positional << argument;
            continue;
        }
        // Only the first "=" separates name from value, so "--xlsx=a=b.xlsx" keeps "a=b.xlsx" as
        // its value.
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        // Without "=", the next argument is the value whatever it looks like, and ++i keeps it
        // from being read again. "--threads --json" therefore gives "--threads" the text "--json",
        // which the number check refuses.
        if (kValued.contains(name)) {
            if (equals >= 0)
                given.push_back({ name, argument.mid(equals + 1) });
            else if (i + 1 < arguments.size())
                given.push_back({ name, arguments[++i] });
            else if (missing.isEmpty())
                missing = name;
        } else if (kFlags.contains(name) && equals < 0) {
            given.push_back({ name, QString() });
        } else if (unknown.isEmpty()) {
            unknown = argument;
        }
    }

    const Language l = UsageLanguage(given, localeLangue);
    result.usageLangue = l;
    // Captures `result` by reference and returns a copy of it. A null `arg` means that the message
    // has no placeholder to fill.
    const auto fail = [&](CliText text, const QString& arg = QString()) {
        result.kind = ParseResult::Kind::Error;
        const QString message = Tr(text, l);
        result.error = arg.isNull() ? message : message.arg(arg);
        return result;
    };
    // Help and version are looked for before any error is reported, so "--help" works beside an
    // unknown option or without a command. The first of them given wins.
    for (const Given& g : given) {
        if (g.name == QLatin1String("--help") || g.name == QLatin1String("-h")) {
            result.kind = ParseResult::Kind::Help;
            return result;
        }
        if (g.name == QLatin1String("--version")) {
            result.kind = ParseResult::Kind::Version;
            return result;
        }
    }
    if (!unknown.isEmpty())
        return fail(CliText::UnknownOption, unknown);
    if (!missing.isEmpty())
        return fail(CliText::MissingValue, missing);

    CliOptions& o = result.options;
    bool yes = false;
    bool no = false;
    // Values are assigned in the order given, so a repeated option keeps its last value.
    for (const Given& g : given) {
        if (g.name == QLatin1String("--base"))
            o.base = g.value;
        else if (g.name == QLatin1String("--data"))
            o.data = g.value;
        else if (g.name == QLatin1String("--params"))
            o.params = g.value;
        else if (g.name == QLatin1String("--lang")) {
            o.langue = LanguageOfCode(g.value);
            if (!o.langue)
                return fail(CliText::BadLanguage);
        } else if (g.name == QLatin1String("--threads")) {
            bool ok = false;
            o.threads = g.value.toInt(&ok);
            // toInt also clears `ok` for text such as "4x" or a number too large for int. There is
            // no upper limit here; the study run itself reports a number above the available
            // cores.
            if (!ok || o.threads < 1)
                return fail(CliText::BadThreads);
        } else if (g.name == QLatin1String("--first-row")) {
            bool ok = false;
            o.firstRow = g.value.toInt(&ok);
            if (!ok || o.firstRow < 1 || o.firstRow > 10)
                return fail(CliText::BadFirstRow);
        } else if (g.name == QLatin1String("--columns")) {
            if (!ParseColumns(g.value, o.columns))
                return fail(CliText::BadColumns);
        } else if (g.name == QLatin1String("--inflow-unit")) {
            const std::optional<intake::InflowUnit> unit = intake::InflowUnitFromKey(g.value);
            if (!unit)
                return fail(CliText::BadInflowUnit);
            o.inflowUnit = *unit;
        } else if (g.name == QLatin1String("--mode")) {
            // Upper-casing lets the mode code be typed in lower case.
            const std::optional<StudyMode> mode = StudyModeOfCode(g.value.toUpper());
            if (!mode)
                return fail(CliText::BadMode);
            o.mode = *mode;
        } else if (kNamesAPath.contains(g.name) && g.value.trimmed().isEmpty()) {
            return fail(CliText::MissingValue, g.name); // an empty name names nothing to write or read
        } else if (g.name == QLatin1String("--keep"))
            o.keep = g.value;
        else if (g.name == QLatin1String("--mip"))
            o.mip = g.value;
        else if (g.name == QLatin1String("--xlsx"))
            o.xlsx = g.value;
        else if (g.name == QLatin1String("--report"))
            o.report = g.value;
        else if (g.name == QLatin1String("--debug"))
            o.debug = true;
        else if (g.name == QLatin1String("--yes"))
            yes = true;
        else if (g.name == QLatin1String("--no"))
            no = true;
        else if (g.name == QLatin1String("--json"))
            o.json = true;
        else if (g.name == QLatin1String("--rerun"))
            o.rerun = true;
    }
    // Both flags are collected before being judged, so their order does not matter.
    if (yes && no)
        return fail(CliText::YesAndNo);
    o.answer = yes ? Answer::Yes : no ? Answer::No : Answer::None;

    if (positional.isEmpty())
        return fail(CliText::MissingCommand);
    // Taking the command off the list leaves only the workbook or surplus words for the checks
    // below.
    o.command = positional.takeFirst();
    if (o.command != QLatin1String("import") && o.command != QLatin1String("study")
        && o.command != QLatin1String("micro"))
        return fail(CliText::UnknownCommand, o.command);
    const bool import = o.command == QLatin1String("import");
    // These checks go by the option's presence, not its value: "--first-row" is refused with
    // "study" whatever number it carries.
    for (const Given& g : given) {
        if (!import && kImportOnly.contains(g.name))
            return fail(CliText::ImportOnly, g.name);
        if (o.command != QLatin1String("study") && kStudyOnly.contains(g.name))
            return fail(CliText::StudyOnly, g.name);
        if (o.command != QLatin1String("micro") && kMicroOnly.contains(g.name))
            return fail(CliText::MicroOnly, g.name);
        if (import && kStudyOrMicro.contains(g.name))
            return fail(CliText::StudyOrMicro, g.name);
    }
    // "--mode" has already been refused for "micro", so there `o.mode` still holds its default.
    if (!o.xlsx.isEmpty() && o.mode != StudyMode::OwnDataset)
        return fail(CliText::XlsxOwnDataset);
    // Only "import" takes a second word. "import a.xlsx b.xlsx" stores the first name and then
    // fails on the second, while "study a.xlsx" fails on its only one.
    if (import) {
        if (positional.isEmpty())
            return fail(CliText::MissingWorkbook);
        o.workbook = positional.takeFirst();
    }
    if (!positional.isEmpty())
        return fail(CliText::ExtraArgument, positional.front());
    if (!o.report.isEmpty() && o.mode != StudyMode::OwnDataset)
        return fail(CliText::ReportOwnDatasetOnly);
    // Refused before anything runs, because a build without reports leaves out the code that
    // writes them and would finish without the file.
    if (!o.report.isEmpty() && !ReportAvailable())
        return fail(CliText::ReportUnavailable);
    result.kind = ParseResult::Kind::Run;
    return result;
}

} // namespace nimbel::cli
