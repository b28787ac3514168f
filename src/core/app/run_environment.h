#pragma once
// What a calculation needs to know of the program that runs it: the language of its messages,
// whether it writes the run log, the developer mode of the result tables, the formats of every
// conversion and where the settings file, the run log, the reference series and the data folder
// are. The program takes it from its application state on the thread that asks for the work;
// the core routines read nothing else of the program, so two calculations with two
// environments and two data folders can run side by side.

#include "core/app/program_format.h"
#include "core/language.h"

#include <QString>

namespace nimbel::app {

struct RunEnvironment {
    Language Langue = Language::French;
    bool Debug = false; // the run writes its log to LogFileName
    int Dev = 0; // developer mode of the result tables: 0 normal, 1 or 2
    ProgramFormat Format = ProgramFormat::Program();
    QString SettingsFileName; // where the entries of a calculation are kept
    QString UserSection; // their section in that file, "CN_" + computer name
    QString LogFileName; // the run log, rewritten by each run
    QString SourcePath; // reference series, ends in "/"
    QString DataFolderPath; // the data folder as the program names it (saved study's file name)
    QString CaptionYes; // the buttons of a question, in the language Langue
    QString CaptionNo;
};

} // namespace nimbel::app
