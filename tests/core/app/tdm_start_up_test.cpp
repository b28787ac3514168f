// Start-up of the application state on a stand-in machine made of temporary folders.

#include "core/app/install_paths.h"
#include "core/app/settings_file.h"
#include "core/app/tdm.h"
#include "support/program_folders.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>
#include <memory>

namespace nimbel::app {
namespace {

// Starts TDM on temporary folders that stand for the program, Windows and per-user folders, so a
// test decides what the program finds at start-up. A test first writes the settings or path files
// and only then calls StartedUp, because StartUp reads them once; it then checks the fields of the
// TDM and the files left behind. Calling StartedUp again stands for a later start, or for another
// computer when the host name differs. All starts within a test share the same folders, so what
// one writes the next one reads.
class StartUpTest : public testing::Test {
protected:
    // The body runs once both members exist; root_ is declared first, so its folder is there for
    // the paths built here.
    StartUpTest()
    {
        environment_ = test::ProgramFolders(root_, QStringLiteral("alpha"));
        // Folder paths in the environment end with a slash, as file names are joined straight onto
        // them.
        environment_.UserDataFolder
            = root_.file(QStringLiteral("home/.local/share/nimbel")) + QLatin1Char('/');
    }

    QString ProgramFolder() const { return root_.file(QStringLiteral("program")) + QLatin1Char('/'); }
    QString SettingsPath() const { return ProgramFolder() + QStringLiteral("nimbel.ini"); }

    static QByteArray ReadText(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Works on a copy of the environment, so the host name of one start does not carry over to the
    // next. Changes a test makes to environment_ itself do count for later starts.
    std::unique_ptr<TDM> StartedUp(const QString& hostName = QStringLiteral("alpha")) const
    {
        StartUpEnvironment environment = environment_;
        environment.HostName = hostName;
        auto dm = std::make_unique<TDM>();
        dm->StartUp(environment);
        return dm;
    }

    test::TempDir root_;
    StartUpEnvironment environment_;
};

TEST_F(StartUpTest, WithoutSettingsEverythingTakesItsDefault)
{
    // The name is cut to its first 15 characters and put in capitals, and CN_ before it gives the
    // section that holds this computer's values.
    const auto dm = StartedUp(QStringLiteral("workstation-of-anna.example.org"));
    EXPECT_EQ(dm->ComputerName, QStringLiteral("WORKSTATION-OF-"));
    EXPECT_EQ(dm->UserSection(), QStringLiteral("CN_WORKSTATION-OF-"));
    EXPECT_EQ(dm->BasePath, ProgramFolder());
    EXPECT_EQ(dm->ExportPath, ProgramFolder() + QStringLiteral("Export/"));
    // Start-up creates the Export folder; the test has not.
    EXPECT_TRUE(QFileInfo(dm->ExportPath).isDir());
    EXPECT_EQ(dm->SettingsFileName(), SettingsPath());
    EXPECT_EQ(dm->LogFileName(), ProgramFolder() + QStringLiteral("nimbel.log"));
    // An empty FilesPath puts the data folder in the per-user data folder.
    EXPECT_EQ(dm->FilesPath, environment_.UserDataFolder);
    EXPECT_EQ(dm->DossierName, QStringLiteral("DBNIMBEL"));
    EXPECT_EQ(dm->DataFolderPath(), environment_.UserDataFolder + QStringLiteral("DBNIMBEL"));
    EXPECT_FALSE(dm->Debug);
    EXPECT_EQ(dm->Dev, 0);
    EXPECT_FALSE(dm->MessageKit.LogErreurs);
    // The caption shows only the part of the version before the first point, so 3.2.1 would give
    // Nimbel 3; VersionNumber has all of it plus .0.
    EXPECT_EQ(dm->AppCaption,
        QStringLiteral("Nimbel ") + QStringLiteral(NIMBEL_VERSION).section(QLatin1Char('.'), 0, 0));
    EXPECT_EQ(dm->VersionNumber, QStringLiteral(NIMBEL_VERSION ".0"));
    EXPECT_EQ(dm->VersionCaption, QStringLiteral(" Version : " NIMBEL_VERSION ".0"));
    EXPECT_EQ(dm->Langue, Language::French);
    EXPECT_EQ(dm->CaptionCancel, QStringLiteral("Annuler"));
    // UserFormats follows the system's regional setting, unlike Format, which a later test finds
    // the same under several regions.
    EXPECT_EQ(dm->UserFormats, ProgramFormat::FromLocale(QLocale::system()));
    EXPECT_FALSE(QFileInfo::exists(SettingsPath())); // reading writes nothing
}

TEST_F(StartUpTest, ApplicationSectionIsRead)
{
    // Section and key names are in another case than the program's, and the path has backslashes
    // and no closing one: it must come out with slashes and one at the end.
    test::WriteText(SettingsPath(),
        "[application]\r\nfilespath=\\srv\\Etudes\\Nimbel\r\nDossierName=PROJET1\r\n"
        "Debug=1\r\nDev=2\r\nLogErreurs=1\r\nTailleMemo=14\r\n");
    const auto dm = StartedUp();
    EXPECT_EQ(dm->FilesPath, QStringLiteral("/srv/Etudes/Nimbel/"));
    EXPECT_EQ(dm->DataFolderPath(), QStringLiteral("/srv/Etudes/Nimbel/PROJET1"));
    EXPECT_TRUE(dm->Debug);
    EXPECT_EQ(dm->Dev, 2);
    EXPECT_TRUE(dm->MessageKit.LogErreurs);
    EXPECT_EQ(dm->MessageKit.TailleMemo, 14);

    // The file is replaced after the first start; the TDM already started keeps its values, and a
    // new one is needed to see these.
    test::WriteText(SettingsPath(), "[Application]\nFilesPath=/srv/nimbel/\nDebug=yes\nDev=x\n");
    const auto other = StartedUp();
    EXPECT_EQ(other->FilesPath, QStringLiteral("/srv/nimbel/"));
    EXPECT_FALSE(other->Debug); // not a number: the default
    EXPECT_EQ(other->Dev, 0);

    // A relative FilesPath counts from the base folder, wherever the program was started.
    test::WriteText(SettingsPath(), "[Application]\nFilesPath=..\\data\n");
    // From the program folder, ..\data leads to the data folder beside it, with the .. resolved in
    // the stored path.
    EXPECT_EQ(StartedUp()->FilesPath, root_.file(QStringLiteral("data/")));
}

// A key of the settings file that does not fit is read as its default, and an index rebuilt when
// the data folder opens is kept: both leave a line in the error log.
TEST_F(StartUpTest, BadSettingsAndRebuiltIndexesAreWrittenToTheErrorLog)
{
    // LogErreurs=1 is needed for the lines to be written at all, and Dev=7 lies outside 0 to 2.
    const QString data = root_.file(QStringLiteral("data"));
    test::WriteText(
        SettingsPath(), ("[Application]\nLogErreurs=1\nDev=7\nFilesPath=" + data + "\n").toUtf8());
    // One whole run of the program. English is set after StartUp, so the message about Dev, which
    // arises during start-up, is in French while the one about the index is in English.
    const auto open = [&] {
        const auto dm = StartedUp();
        dm->Langue = Language::English;
        dm->OpenDataFolder();
        EXPECT_EQ(dm->Dev, 0);
        dm->CloseDataFolder();
    };
    // The first run creates the tables, and with them the index that is damaged next.
    open();
    QFile index(data + QStringLiteral("/DBNIMBEL/IMPORT.CDX"));
    ASSERT_TRUE(index.open(QIODevice::ReadWrite));
    // The new length leaves the index unusable while the table itself is untouched, so it can be
    // rebuilt from the rows.
    index.resize(600);
    index.close();
    open();
    const QStringList lines = QString::fromUtf8(ReadText(ProgramFolder() + QStringLiteral("nimbel.log")))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    // Only the end is compared, because each line begins with the time it was written.
    EXPECT_TRUE(lines[0].endsWith(
        QStringLiteral(" : ADM : EConvertError : Fichier de réglages %1, clé Dev : 7 est en "
                       "dehors de 0 à 2 : la valeur par défaut 0 est prise à la place.")
            .arg(SettingsPath())))
        << lines[0].toStdString();
    EXPECT_TRUE(
        lines[2].endsWith(QStringLiteral(" : ADM : EDatabaseError : Table %1/DBNIMBEL/IMPORT.DBF: its index "
                                         "file IMPORT.CDX was damaged and has been rebuilt from the rows.")
                              .arg(data)))
        << lines[2].toStdString();
}

TEST_F(StartUpTest, PathFileWithEmptyPathIsDeletedAndFilesPathStays)
{
    // Kept in a variable to show afterwards that the settings file was not altered by a single
    // byte.
    const QByteArray settings("[Application]\nFilesPath=/srv/kept\n");
    test::WriteText(SettingsPath(), settings);
    test::WriteText(ProgramFolder() + QStringLiteral("Chemin.Ini"), "[Path]\nPath=\n");
    const auto dm = StartedUp();
    // The path file is used up by the start that finds it, even when it holds no path.
    EXPECT_FALSE(QFileInfo::exists(ProgramFolder() + QStringLiteral("Chemin.Ini")));
    EXPECT_EQ(ReadText(SettingsPath()), settings);
    EXPECT_EQ(dm->FilesPath, QStringLiteral("/srv/kept/"));
}

TEST_F(StartUpTest, PathFileMovesItsPathIntoTheSettings)
{
    // This other section is there to show that moving the path in leaves the rest of the settings
    // alone.
    test::WriteText(SettingsPath(), "[CN_ALPHA]\nF_out_max=80\n");
    test::WriteText(ProgramFolder() + QStringLiteral("Chemin.Ini"), "[Path]\nPath=\\srv\\data\\\n");
    const auto dm = StartedUp();
    EXPECT_FALSE(QFileInfo::exists(ProgramFolder() + QStringLiteral("Chemin.Ini")));
    EXPECT_EQ(SettingsFile(SettingsPath())
                  .ReadString(QStringLiteral("Application"), QStringLiteral("FilesPath"), QString()),
        QStringLiteral("/srv/data"));
    EXPECT_EQ(SettingsFile(SettingsPath())
                  .ReadString(QStringLiteral("CN_ALPHA"), QStringLiteral("F_out_max"), QString()),
        QStringLiteral("80"));
    EXPECT_EQ(dm->FilesPath, QStringLiteral("/srv/data/"));

    // A relative path counts from the base folder; the file's name is found in any case.
    test::WriteText(ProgramFolder() + QStringLiteral("chemin.ini"), "[PATH]\npath=donnees\\projets\\\n");
    // The settings still hold /srv/data from the first start, so this also shows that a new path
    // file replaces an earlier FilesPath.
    const auto again = StartedUp();
    EXPECT_FALSE(QFileInfo::exists(ProgramFolder() + QStringLiteral("chemin.ini")));
    EXPECT_EQ(again->FilesPath, ProgramFolder() + QStringLiteral("donnees/projets/"));
}

TEST_F(StartUpTest, TwoComputersShareTheInstallationButNotTheirValues)
{
    test::WriteText(SettingsPath(), "[Application]\nDossierName=COMMUN\n");
    // Both starts use the same program folder and differ only in host name, like two computers
    // running one shared installation.
    const auto alpha = StartedUp(QStringLiteral("alpha"));
    const auto beta = StartedUp(QStringLiteral("Beta"));
    ASSERT_EQ(alpha->SettingsFileName(), beta->SettingsFileName());
    {
        // Each SettingsFile is released, and so saved, before the next one loads the file. That
        // way the second save includes the section written by the first.
        SettingsFile settings(alpha->SettingsFileName());
        settings.WriteFloat(alpha->UserSection(), QStringLiteral("F_out_max"), 80.5);
    }
    {
        SettingsFile settings(beta->SettingsFileName());
        settings.WriteFloat(beta->UserSection(), QStringLiteral("F_out_max"), 12.0);
    }
    const SettingsFile settings(SettingsPath());
    EXPECT_EQ(settings.ReadFloat(alpha->UserSection(), QStringLiteral("F_out_max"), 0), 80.5);
    EXPECT_EQ(settings.ReadFloat(beta->UserSection(), QStringLiteral("F_out_max"), 0), 12.0);
    EXPECT_EQ(alpha->UserSection(), QStringLiteral("CN_ALPHA"));
    EXPECT_EQ(beta->UserSection(), QStringLiteral("CN_BETA"));
    // Values in [Application] are common to both computers; only the CN_ sections are separate.
    EXPECT_EQ(alpha->DossierName, QStringLiteral("COMMUN"));
    EXPECT_EQ(beta->DossierName, QStringLiteral("COMMUN"));
}

TEST_F(StartUpTest, BaseFolderFromInstallPathThenFromTheInstallationFile)
{
    // The installation file gives the base folder under the program's own key; the other key must
    // be ignored.
    test::WriteText(environment_.WindowsFolder + QStringLiteral("/pendardev.ini"),
        "[Application]\nnimbel=\\opt\\nimbel-central\\\nother=/nowhere\n");
    EXPECT_EQ(FindBasePath(environment_), QStringLiteral("/opt/nimbel-central/"));

    // The installation file is still there, so this shows that InstallPath takes precedence. A
    // relative one counts from the program folder.
    test::WriteText(SettingsPath(), "[Application]\nInstallPath=shared\n");
    EXPECT_EQ(FindBasePath(environment_), ProgramFolder() + QStringLiteral("shared/"));

    const auto dm = StartedUp();
    EXPECT_EQ(dm->BasePath, ProgramFolder() + QStringLiteral("shared/"));
    // The test never creates the shared folder: start-up makes it along with Export.
    EXPECT_TRUE(QFileInfo(ProgramFolder() + QStringLiteral("shared/Export")).isDir());
    // The settings file moves with the base: it is now looked for in shared, not beside the
    // program where InstallPath was read.
    EXPECT_EQ(dm->SettingsFileName(), ProgramFolder() + QStringLiteral("shared/nimbel.ini"));
}

// An installed program: its folder is the system's (writable here, as /usr/bin is for root), its
// reference series are the installation's, and settings, exports and tables go to the user.
TEST_F(StartUpTest, InstalledProgramKeepsItsFilesInThePerUserFolder)
{
    const QString shared = root_.file(QStringLiteral("share/nimbel")) + QLatin1Char('/');
    // Created before the start, so that the installation has reference series to be found.
    ASSERT_TRUE(QDir().mkpath(shared + QStringLiteral("Source")));
    environment_.InstalledDataFolder = shared;
    // The folder is declared to be the system's by this flag; the temporary folder used here can
    // in fact be written to.
    environment_.SystemProgramFolder = true;

    const auto dm = StartedUp();
    EXPECT_EQ(dm->BasePath, environment_.UserDataFolder);
    EXPECT_EQ(dm->SettingsFileName(), environment_.UserDataFolder + QStringLiteral("nimbel.ini"));
    EXPECT_TRUE(QFileInfo(environment_.UserDataFolder + QStringLiteral("Export")).isDir());
    EXPECT_EQ(dm->SourcePath, shared + QStringLiteral("Source/"));
    EXPECT_EQ(dm->DataFolderPath(), environment_.UserDataFolder + QStringLiteral("DBNIMBEL"));
    // Nothing may have been written beside the program, neither settings nor exports nor a log.
    EXPECT_EQ(QDir(ProgramFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // Series the user puts in the base folder come first; an InstallPath still names the base.
    ASSERT_TRUE(QDir().mkpath(environment_.UserDataFolder + QStringLiteral("Source")));
    EXPECT_EQ(StartedUp()->SourcePath, environment_.UserDataFolder + QStringLiteral("Source/"));
    test::WriteText(SettingsPath(), "[Application]\nInstallPath=/srv/nimbel\n");
    // An InstallPath beside the program comes before the per-user folder, even for an installed
    // program.
    EXPECT_EQ(FindBasePath(environment_), QStringLiteral("/srv/nimbel/"));

    // Run from its build folder, the program keeps everything beside itself.
    QFile::remove(SettingsPath());
    // The settings file had to go as well, or its InstallPath would still name the base folder.
    environment_.InstalledDataFolder.clear();
    environment_.SystemProgramFolder = false;
    const auto built = StartedUp();
    EXPECT_EQ(built->BasePath, ProgramFolder());
    // The user's Source folder still exists but no longer counts, as the base is the program
    // folder again.
    EXPECT_EQ(built->SourcePath, ProgramFolder() + QStringLiteral("Source/"));
}

TEST_F(StartUpTest, ProgramFormatsWhateverTheRegionalSetting)
{
    // The environment belongs to the whole process, so the values are kept and put back after the
    // loop for the tests that follow.
    const QByteArray lang = qgetenv("LANG");
    const QByteArray lcAll = qgetenv("LC_ALL");
    for (const char* region : { "fr_FR.UTF-8", "en_US.UTF-8", "de_DE.UTF-8" }) {
        SCOPED_TRACE(region);
        qputenv("LANG", region);
        qputenv("LC_ALL", region);
        // left(5) cuts fr_FR.UTF-8 to fr_FR. The variables act on the system locale and this call
        // on Qt's default one, so both sources of a regional format are changed.
        QLocale::setDefault(QLocale(QString::fromLatin1(region).left(5)));
        const auto dm = StartedUp();
        // The same text is expected in all three regions, though en_US by itself would use a
        // decimal point and put the month first.
        EXPECT_EQ(dm->Format.FloatToStr(1.5), QStringLiteral("1,5"));
        EXPECT_EQ(dm->Format.DateToStr(QDate(2024, 7, 14)), QStringLiteral("14/07/2024"));
        EXPECT_EQ(dm->Format.StrToFloat(QStringLiteral("0,05")), 0.05);
    }
    qputenv("LANG", lang);
    qputenv("LC_ALL", lcAll);
    QLocale::setDefault(QLocale::c());
}

// No StartUp is needed: the captions depend on Langue alone, and ApplyButtonCaptions is called
// after each change to refill them. Ok is the same in both languages.
TEST(ButtonCaptions, FollowTheLanguage)
{
    auto dm = std::make_unique<TDM>();
    dm->Langue = Language::English;
    dm->ApplyButtonCaptions();
    EXPECT_EQ(QStringList({ dm->CaptionOk, dm->CaptionCancel, dm->CaptionYes, dm->CaptionNo }),
        QStringList({ "Ok", "Cancel", "Yes", "No" }));
    dm->Langue = Language::French;
    dm->ApplyButtonCaptions();
    EXPECT_EQ(QStringList({ dm->CaptionOk, dm->CaptionCancel, dm->CaptionYes, dm->CaptionNo }),
        QStringList({ "Ok", "Annuler", "Oui", "Non" }));
}

TEST_F(StartUpTest, LanguageIsKeptPerComputerAndTheDataFolderOpensUnderFilesPath)
{
    // The path is absolute, so the data folder lies outside the program folder.
    test::WriteText(
        SettingsPath(), "[Application]\nFilesPath=" + root_.file(QStringLiteral("data")).toUtf8() + "\n");
    {
        auto dm = StartedUp();
        // No language has been stored for this computer yet, so French, the default, stays.
        dm->ReadLanguage();
        EXPECT_EQ(dm->Langue, Language::French);
        dm->Langue = Language::English;
        // Opening creates the tables that are missing: the region table comes with five rows and
        // the file MESURE.DBF now exists.
        dm->OpenDataFolder();
        EXPECT_TRUE(dm->Tbl_Import.active());
        EXPECT_EQ(dm->Tbl_Region.RecordCount(), 5u);
        EXPECT_TRUE(QFileInfo::exists(root_.file(QStringLiteral("data/DBNIMBEL/MESURE.DBF"))));
        dm->CloseDataFolder();
        EXPECT_FALSE(dm->Tbl_Import.active());
        // Closing also clears the folder's name, so a path built from DossierName has to be taken
        // before this point.
        EXPECT_TRUE(dm->DossierName.isEmpty());
        // Saving the language works after the data folder is closed; it goes to the settings, not
        // to the tables.
        dm->SaveLanguage();
    }
    auto again = StartedUp();
    again->ReadLanguage();
    EXPECT_EQ(again->Langue, Language::English);
    // The saved choice belongs to the first computer, so another host on the same settings file
    // still gets the default.
    auto beta = StartedUp(QStringLiteral("beta"));
    beta->ReadLanguage();
    EXPECT_EQ(beta->Langue, Language::French);
}

} // namespace
} // namespace nimbel::app
