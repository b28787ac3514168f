#pragma once
// Where the installation lives: the base folder, the settings file, the data folder, and the
// one-time move of the data path from "Chemin.Ini" into the settings file. Paths use "/" and
// folders end in "/"; a "\" read from a file written on another system is turned into "/".

#include "core/app/start_up_environment.h"

#include <QString>

namespace nimbel::app {

// Name of the program file without its extension: "/opt/nimbel/nimbel" -> "nimbel".
QString ProgramName(const QString& programFilePath);

// `path` with "\" turned into "/" and one trailing "/" (unless empty).
QString FolderPath(const QString& path);

// Path of the file `name` in `folder` matched in any case, as a system that ignores case would
// find it; empty when there is none.
QString FindFileNoCase(const QString& folder, const QString& name);

// The base folder, ending in "/": key "InstallPath" of section "Application" of the program's
// own settings file beside it; else the key named after the program in section "Application" of
// PENDARDEV.INI in the Windows folder; else the program's folder when it is writable and not a
// system folder of an installed program; else the per-user data folder. A relative path counts
// from the program's folder.
QString FindBasePath(const StartUpEnvironment& environment);

// Folder of the reference series, ending in "/": "Source/" of the base folder when it exists
// (series put there by the user come first), else the one the installation ships, else the base
// folder's (where a missing series is then reported).
QString FindSourcePath(const QString& basePath, const StartUpEnvironment& environment);

// `basePath` + program name + ".ini".
QString SettingsFileName(const QString& basePath, const QString& programName);

// Root of the data folders from the key "FilesPath": the value as a folder (a relative one counts
// from `basePath`, not from wherever the program was started), or the per-user data folder when
// it is empty, where the root of the current drive would be taken elsewhere.
QString FilesPathFromSetting(const QString& value, const QString& basePath, const QString& userDataFolder);

// The one-time move of "Chemin.Ini" in `basePath`: a non-empty key "Path" of section "Path",
// made absolute (from `basePath`) and without a trailing "/", becomes key "FilesPath" of section
// "Application" of the settings file; then "Chemin.Ini" is deleted. An empty "Path" only deletes
// it. When the settings file cannot be saved, "Chemin.Ini" stays for the next start.
void MigratePathFile(const QString& basePath, const QString& settingsFileName);

} // namespace nimbel::app
