#pragma once
// What start-up learns from the machine it runs on, gathered in one record so that tests can
// stand in for the machine with temporary folders and made-up names.

#include <QString>

namespace nimbel::app {

struct StartUpEnvironment {
    QString ProgramFilePath; // the program file; its folder and its name without extension count
    QString WindowsFolder; // folder of the installation file PENDARDEV.INI: /etc
    QString HostName; // the computer's name as the network knows it
    QString UserDataFolder; // per-user data folder, ends in "/": $XDG_DATA_HOME/nimbel/

    // The running machine. `programName` names the desktop program whose settings file every
    // front end shares, so the command-line program finds the same settings.
    static StartUpEnvironment FromSystem(const QString& programName = QStringLiteral("nimbel"));
};

} // namespace nimbel::app
