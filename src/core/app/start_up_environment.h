#pragma once
// What start-up learns from the machine it runs on, gathered in one record so that tests can
// stand in for the machine with temporary folders and made-up names.

#include "core/language.h"

#include <QString>

namespace nimbel::app {

struct StartUpEnvironment {
    QString ProgramFilePath; // the program file; its folder and its name without extension count
    QString WindowsFolder; // folder of the installation file PENDARDEV.INI: /etc
    QString HostName; // the computer's name as the network knows it
    QString UserDataFolder; // per-user data folder, ends in "/": $XDG_DATA_HOME/nimbel/
    // The installed program's read-only data ("<prefix>/share/nimbel/", ends in "/": the reference
    // series under Source/); empty when the program runs from its build folder.
    QString InstalledDataFolder;
    // The program's folder belongs to the system (/usr/bin): never the base folder, even where
    // it happens to be writable (by root), so settings and tables go to the per-user folder.
    bool SystemProgramFolder = false;
    // The locale of messages, as the C library takes it: LC_ALL, else LC_MESSAGES, else LANG
    // ("fr_FR.UTF-8"); empty when none is set.
    QString MessagesLocale;

    // The running machine. `programName` names the desktop program whose settings file every
    // front end shares, so the command-line program finds the same settings. The program counts
    // as installed when the data folder that the installation puts beside its own exists (the
    // relative path comes from the build, so an installation under any prefix or a scratch
    // root is found too).
    static StartUpEnvironment FromSystem(const QString& programName = QStringLiteral("nimbel"));
};

// The locale of messages of this process, as StartUpEnvironment::MessagesLocale.
QString MessagesLocaleOfProcess();

// The language a locale asks for: French for a French locale ("fr", "fr_CA.UTF-8"), English for
// any other, "C" and none included.
Language LanguageOfLocale(const QString& locale);

} // namespace nimbel::app
