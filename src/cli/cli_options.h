#pragma once
// The command line of nimbel-cli: global options, a command, and the command's own options.
// Options may stand before or after the command, as "--name value" or "--name=value".

#include "core/intake/workbook_import.h"
#include "core/language.h"
#include "core/study_mode.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace nimbel::cli {

enum class Answer { None, Yes, No };

struct CliOptions {
    QString command; // "import", "study" or "micro"
    QString base; // --base: empty keeps the program's own way of finding it
    QString data; // --data: empty takes the settings' data folder
    QString params; // --params: INI file with a section "Parameters"
    std::optional<Language> langue; // --lang; unset takes the settings' Langue
    int threads = 0; // --threads: 0 every core
    bool debug = false;
    Answer answer = Answer::None;
    bool json = false;
    // import
    QString workbook;
    int firstRow = 2;
    intake::ImportColumns columns;
    intake::InflowUnit inflowUnit = intake::InflowUnit::PerStep; // --inflow-unit step|m3h|ls
    // study and micro
    StudyMode mode = StudyMode::OwnDataset; // study only: micro runs an own-dataset study
    QString keep;
    QString xlsx; // study --mode OD and micro: the results workbook to write
    QString report; // study --mode OD and micro: the PDF file of the printed results report
    // micro
    QString mip; // INI file with a section "Micropollutants"; empty: the settings' keys
    bool rerun = false; // --rerun: run the study even when the saved one matches
};

struct ParseResult {
    enum class Kind { Run, Help, Version, Error } kind = Kind::Error;
    CliOptions options;
    QString error; // Kind::Error: what is wrong
    // Language of the usage text and of `error`: --lang when given, the user's locale otherwise
    // (the settings that hold the user's language are not read before the command line is valid).
    Language usageLangue = Language::English;
};

// `arguments` without the program name; `localeLangue` is the language of the user's locale.
ParseResult ParseCommandLine(const QStringList& arguments, Language localeLangue = Language::English);

// Whether this nimbel-cli can write the printed report (it was built with the desktop program's
// libraries).
bool ReportAvailable();

} // namespace nimbel::cli
