#pragma once
// The application state: one instance made by the program before any page, living for the whole
// run. It holds the folders, the settings read at start-up, the language, the message-box
// captions and the program's and the user's formats. What a calculation produces is its study
// record (core/calc/study_record.h), never kept here. Core routines never reach for it: whoever
// calls them passes what they need from it.

#include "core/app/program_format.h"
#include "core/app/run_environment.h"
#include "core/app/start_up_environment.h"
#include "core/tables/data_folder.h"

#include <QString>

#include <functional>
#include <vector>

namespace nimbel::app {

struct SettingProblem;

// Keys of section "Application" that the message boxes use.
struct MessageKitSettings {
    QString PoliceMemo; // font of the detail text; empty keeps the page's own
    int TailleMemo = 0; // its size; 0 keeps the page's own
    bool LogErreurs = false; // append reported errors to the log file
};

class TDM {
public:
    TDM() = default;
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // The data folder with its database and tables (DB_Dossier, Tbl_Import, Tbl_Mesure,
    // Tbl_Region and the scratch tables Tbl_Temp, Tbl_TempMaj).
    tables::DataFolder Dossier;
    store::Database& DB_Dossier = Dossier.DB_Dossier;
    store::Table& Tbl_Import = Dossier.Tbl_Import;
    store::Table& Tbl_Mesure = Dossier.Tbl_Mesure;
    store::Table& Tbl_Region = Dossier.Tbl_Region;

    QString ComputerName; // upper case, at most 15 characters: suffix of the user's settings section
    QString BasePath; // ends in "/": settings file, "Chemin.Ini", "Export/", "Source/"
    QString ExportPath; // BasePath + "Export/"
    QString SourcePath; // reference series, ends in "/": BasePath + "Source/", or the installed ones
    QString DossierName; // name of the data folder under FilesPath
    QString FilesPath; // root of the data folders, ends in "/"
    QString AppCaption; // caption of the home window
    QString VersionCaption; // " Version : a.b.c.d"
    QString VersionNumber; // "a.b.c.d"
    ProgramFormat UserFormats; // the user's regional formats, for the workbook import only
    Language Langue = Language::French;
    QString CaptionOk;
    QString CaptionCancel;
    QString CaptionYes;
    QString CaptionNo;
    bool Debug = false; // every calculation writes the run log
    int Dev = 0; // developer mode of the result tables: 0 normal, 1 or 2

    ProgramFormat Format; // the program's formats for every conversion of the run
    QString ProgramName; // program file name without extension: names the settings and log files
    MessageKitSettings MessageKit; // read with the base folder
    // Where a program shows at once each settings key read as its default (the command line: its
    // standard error); the error log has them anyway when "LogErreurs" is set.
    std::function<void(const QString&)> SettingProblemShown;

    // Start-up steps in order: formats, computer name, closing the data folder's tables,
    // caption, version, base and export folders, "Chemin.Ini" move, section "Application". (The
    // engine's defaults are those of app::EngineConstants; each study starts from them.)
    void StartUp(const StartUpEnvironment& environment);

    // Key "Langue" of the user's section (default 0, French), read when the home page first shows.
    // True when the settings hold the key (a language was chosen once).
    bool ReadLanguage();
    // Written when the home page closes; an error while writing is not shown.
    void SaveLanguage() noexcept;

    // Opens the data folder FilesPath + DossierName (nothing when DossierName is empty). A
    // damaged table among `rebuilt` ("IMPORT.DBF"...: those the caller's work makes anew) is set
    // aside and made again; the notices returned say so. Raises EDatabaseError "Impossible
    // d'ouvrir ce dossier" (or its English text), the folder and the cause, every table closed
    // (store::TableInUse when another program holds a table).
    QStringList OpenDataFolder(const QStringList& rebuilt = {});
    // Closes the data folder's tables and clears DossierName.
    void CloseDataFolder();

    // Writes to the error log (when "LogErreurs" is on), and to SettingProblemShown when set, each
    // key of the settings file that was read as its default because its value did not fit.
    void LogSettingProblems(const std::vector<SettingProblem>& problems) const;

    // "Ok", and "Cancel"/"Yes"/"No" or "Annuler"/"Oui"/"Non" by Langue.
    void ApplyButtonCaptions();

    QString SettingsFileName() const; // BasePath + ProgramName + ".ini"
    QString UserSection() const { return QStringLiteral("CN_") + ComputerName; }
    QString DataFolderPath() const { return FilesPath + DossierName; } // holds IMPORT, MESURE, REGION
    // Run log and error log are one file: a run rewrites it, a reported error appends to it.
    QString LogFileName() const; // BasePath + ProgramName + ".log"

    // What a calculation reads of this state, taken now: the core routines get it instead of the
    // state itself (see run_environment.h).
    RunEnvironment Environment() const;
};

// The computer name as the state keeps it: upper case, at most 15 characters.
QString ComputerNameFromHost(const QString& hostName);

} // namespace nimbel::app
