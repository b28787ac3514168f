#include "core/app/tdm.h"

#include "core/app/exception_report.h"
#include "core/app/install_paths.h"
#include "core/app/program_version.h"
#include "core/app/settings_check.h"
#include "core/app/settings_file.h"
#include "core/app/stale_files.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <limits>

namespace nimbel::app {

namespace {

const QString kApplicationKeys = QStringLiteral("Application");

MessageKitSettings ReadMessageKitSettings(const QString& settingsFileName)
{
    MessageKitSettings kit;
    if (!QFileInfo::exists(settingsFileName))
        return kit;
    const SettingsFile settings(settingsFileName);
    kit.PoliceMemo = settings.ReadString(kApplicationKeys, QStringLiteral("PoliceMemo"), QString());
    kit.TailleMemo = settings.ReadInteger(kApplicationKeys, QStringLiteral("TailleMemo"), 0);
    kit.LogErreurs = settings.ReadBool(kApplicationKeys, QStringLiteral("LogErreurs"), false);
    return kit;
}

} // namespace

RunEnvironment TDM::Environment() const
{
    RunEnvironment e;
    e.Langue = Langue;
    e.Debug = Debug;
    e.Dev = Dev;
    e.Format = Format;
    e.SettingsFileName = SettingsFileName();
    e.UserSection = UserSection();
    e.LogFileName = LogFileName();
    e.SourcePath = SourcePath;
    e.DataFolderPath = DataFolderPath();
    e.CaptionYes = CaptionYes;
    e.CaptionNo = CaptionNo;
    return e;
}

QString ComputerNameFromHost(const QString& hostName)
{
    return hostName.toUpper().left(15);
}

void TDM::StartUp(const StartUpEnvironment& environment)
{
    // Step 1: the user's formats are kept aside; the run converts with the program's own.
    UserFormats = ProgramFormat::FromLocale(QLocale::system());
    Format = ProgramFormat::Program();

    // Step 2, the engine defaults, has no state here: each study record starts from them.

    // Step 3.
    ComputerName = ComputerNameFromHost(environment.HostName);

    // Step 4.
    DB_Dossier.CloseAll();

    // Step 5: the major number of this version, which the window title once gave as "2".
    AppCaption = AppCaptionOf(CompiledVersion());

    // Step 6.
    const VersionTexts version = VersionTextsFrom(CompiledVersion());
    VersionCaption = version.VersionCaption;
    VersionNumber = version.VersionNumber;

    // Step 7. A missing export folder that cannot be made shows when something is exported.
    ProgramName = app::ProgramName(environment.ProgramFilePath);
    DossierName.clear();
    BasePath = FindBasePath(environment);
    ExportPath = BasePath + QStringLiteral("Export/");
    SourcePath = FindSourcePath(BasePath, environment);
    QDir().mkpath(ExportPath);
    // What a killed program of ours left in the temporary folder and beside the files it wrote
    // there (the data folder's are removed when it opens).
    for (const QString& folder : { QDir::tempPath(), ExportPath, BasePath })
        RemoveStaleTemporaryFiles(folder);
    MessageKit = ReadMessageKitSettings(SettingsFileName());
    // A rebuilt index keeps its table usable; the error log keeps a trace of it.
    DB_Dossier.setIndexRepairObserver([this](const store::IndexRepair& repair) {
        WriteErrorLog(IndexRepairReport(repair, Langue), MessageKit.LogErreurs, LogFileName(),
            QDateTime::currentDateTime(), Format);
    });

    // Step 8.
    MigratePathFile(BasePath, SettingsFileName());

    // Step 9.
    const SettingsFile settings(SettingsFileName(), Format);
    FilesPath
        = FilesPathFromSetting(settings.ReadString(kApplicationKeys, QStringLiteral("FilesPath"), QString()),
            BasePath, environment.UserDataFolder);
    DossierName
        = settings.ReadString(kApplicationKeys, QStringLiteral("DossierName"), QStringLiteral("DBNIMBEL"));
    CheckedSettings installation(settings, kApplicationKeys);
    Debug = installation.Whole(
                QStringLiteral("Debug"), 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
        != 0;
    Dev = installation.Whole(QStringLiteral("Dev"), 0, 0, 2);
    LogSettingProblems(installation.problems());

    ApplyButtonCaptions();
}

void TDM::LogSettingProblems(const std::vector<SettingProblem>& problems) const
{
    for (const SettingProblem& problem : problems) {
        const QString text = SettingFallbackText(problem, SettingsFileName(), Langue);
        const ExceptionReport report = MapException(QStringLiteral("EConvertError"), text, QString(), Langue);
        WriteErrorLog(report, MessageKit.LogErreurs, LogFileName(), QDateTime::currentDateTime(), Format);
        if (SettingProblemShown)
            SettingProblemShown(text);
    }
}

void TDM::ApplyButtonCaptions()
{
    const bool english = Langue == Language::English;
    CaptionOk = QStringLiteral("Ok");
    CaptionCancel = english ? QStringLiteral("Cancel") : QStringLiteral("Annuler");
    CaptionYes = english ? QStringLiteral("Yes") : QStringLiteral("Oui");
    CaptionNo = english ? QStringLiteral("No") : QStringLiteral("Non");
}

QString TDM::SettingsFileName() const
{
    return app::SettingsFileName(BasePath, ProgramName);
}

QString TDM::LogFileName() const
{
    return BasePath + ProgramName + QStringLiteral(".log");
}

bool TDM::ReadLanguage()
{
    const SettingsFile settings(SettingsFileName(), Format);
    CheckedSettings user(settings, UserSection());
    // Whole keeps to 0..1, so the stored number always names a language.
    Langue = LanguageOfStored(user.Whole(QStringLiteral("Langue"), 0, 0, 1)).value_or(Language::French);
    LogSettingProblems(user.problems());
    return settings.ValueExists(UserSection(), QStringLiteral("Langue"));
}

void TDM::SaveLanguage() noexcept
{
    try {
        SettingsFile settings(SettingsFileName(), Format);
        settings.WriteInteger(UserSection(), QStringLiteral("Langue"), StoredLanguage(Langue));
        settings.Save();
    } catch (...) {
        // Not shown: the next start simply opens in the language saved before.
    }
}

QStringList TDM::OpenDataFolder(const QStringList& rebuilt)
{
    DB_Dossier.CloseAll();
    if (DossierName.isEmpty())
        return {};
    Dossier.Open(DataFolderPath(), Langue, rebuilt);
    return Dossier.notices();
}

void TDM::CloseDataFolder()
{
    Dossier.Close();
    DossierName.clear();
}

} // namespace nimbel::app
