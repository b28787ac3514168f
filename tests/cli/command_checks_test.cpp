// What nimbel-cli is given and where it writes, checked before anything is stored or run: the
// micropollutant and parameter files (choices that name nothing, hexadecimal numbers, no section,
// a decimal point), the files and folders it writes to, the settings file's bad values, the data
// folder held by another program or damaged, more threads than cores, and coefficients that make
// the fate calculation diverge.
#include "cli_run.h"
#include "core/store/table.h"
#include "support/program_folders.h"

#include <QDir>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <thread>

namespace {

using nimbel::test::CliRun;
using nimbel::test::CliStudy;
using nimbel::test::Contents;
using nimbel::test::RunCli;
using nimbel::test::WriteText;

QByteArray UserSection()
{
    return "[CN_" + QSysInfo::machineHostName().toUpper().left(15).toUtf8() + "]\n";
}

class CliChecks : public CliStudy {
protected:
    QString Data() const { return root.file("data"); }
    QString Settings() const { return root.file("base/nimbel.ini"); }
    CliRun Run(const QStringList& arguments)
    {
        return RunCli(Global() << "--lang"
                               << "en" << arguments);
    }
};

TEST_F(CliChecks, FilesThatNameNothingAreRefusedBeforeAnythingIsStoredOrRun)
{
    // The stored micropollutants, which a refused file must leave as they are.
    WriteText(Settings(), UserSection() + "Mip_Surface=200\nMip_1_CMed=20\n");
    WriteText(root.file("empty.ini"), "");
    WriteText(root.file("binary.ini"), QByteArray("\x00\xff\x01[\x02", 5));
    WriteText(root.file("other.ini"), "[Parameters]\nNbdiv=3\n");
    struct Case {
        const char* file; // written to mip.ini unless it names one of the files above
        const char* expected;
    };
    const Case mipCases[] = {
        { "empty.ini", "has no section [Micropollutants]: nothing is run or stored" },
        { "binary.ini", "has no section [Micropollutants]" },
        { "other.ini", "has no section [Micropollutants]" },
        { "Mip_1_Type=5", "key Mip_1_Type: 5 lies outside 0 to 1" },
        { "Mip_1_Type=-1", "key Mip_1_Type: -1 lies outside 0 to 1" },
        { "Mip_1_Type=1000", "key Mip_1_Type: 1000 lies outside 0 to 1" },
        { "Mip_1_Nom=99", "key Mip_1_Nom: 99 lies outside 0 to 8" },
        { "Mip_Surface=0x10", "key Mip_Surface: '0x10' is not a whole number" },
        { "Mip_1_CMed=$10", "key Mip_1_CMed: '$10' is not a number" },
    };
    for (const Case& c : mipCases) {
        QString file = root.file(QLatin1String(c.file));
        if (!QFile::exists(file)) {
            file = root.file("mip.ini");
            WriteText(file, QByteArray("[Micropollutants]\n") + c.file + "\n");
        }
        const CliRun run = Run({ "micro", "--mip", file });
        EXPECT_EQ(run.code, 1) << c.file;
        EXPECT_TRUE(run.err.contains("The micropollutant file " + file))
            << c.file << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.expected))) << c.file << ": " << run.err.toStdString();
    }
    // A decimal point is read as --params reads it: the file is taken, and the command goes on to
    // the study it needs (none is imported here).
    WriteText(root.file("mip.ini"),
        "[Micropollutants]\nMip_Surface=300\nMip_1_Mat=1\nMip_1_K1=0.0005\nMip_1_KL=2.5e-3\n");
    const CliRun point = Run({ "micro", "--mip", root.file("mip.ini") });
    EXPECT_EQ(point.code, 1);
    EXPECT_FALSE(point.err.contains("micropollutant file")) << point.err.toStdString();
    EXPECT_TRUE(point.err.contains("No series is imported in the data folder yet"))
        << point.err.toStdString();

    const std::pair<const char*, const char*> paramsCases[] = {
        { "Nbdiv=0x10", "key Nbdiv: '0x10' is not a whole number" },
        { "Coderegion=7", "key Coderegion: '7' is not one of the choices 1, 2, 3, 4, 5" },
        { "Coderegion=0", "key Coderegion: '0' is not one of the choices 1, 2, 3, 4, 5" },
        { "V_Design=0", "key V_Design: 0 lies outside 0,01 to 10000000" },
    };
    for (const auto& [key, expected] : paramsCases) {
        WriteText(root.file("params.ini"), QByteArray("[Parameters]\nPrecision=0\n") + key + "\n");
        const CliRun run = Run({ "study" });
        EXPECT_EQ(run.code, 1) << key;
        EXPECT_TRUE(run.err.contains(QLatin1String(expected))) << key << ": " << run.err.toStdString();
    }
    EXPECT_TRUE(Contents(Settings()).contains("Mip_Surface=200")) << Contents(Settings()).toStdString();
}

TEST_F(CliChecks, DestinationsThatAreTheDataFoldersOrNoFilesAreRefusedBeforeTheStudy)
{
    ASSERT_EQ(Run({ "study" }).code, 1); // makes the data folder; nothing imported yet
    const QByteArray import = Contents(Data() + "/IMPORT.DBF");
    ASSERT_FALSE(import.isEmpty());
    QDir().mkpath(root.file("folder"));
    struct Case {
        QStringList arguments;
        QString expected;
    };
    std::vector<Case> cases {
        { { "--xlsx", Data() + "/IMPORT.DBF" },
            Data() + "/IMPORT.DBF is a file of the data folder: it is not written over" },
        { { "--xlsx", Data() + "/import.cdx" }, "is a file of the data folder" },
        { { "--xlsx", Data() + "/STUDY.JSON" }, "is a file of the data folder" },
        { { "--xlsx", "/dev/full" }, "/dev/full exists and is not a file (a folder, a device or a pipe)" },
        { { "--xlsx", root.file("folder") }, root.file("folder") + " exists and is not a file" },
        { { "--keep", Data() }, Data() + " is the data folder: the tables are not copied into it" },
        { { "--keep", Data() + "/IMPORT.DBF" }, Data() + "/IMPORT.DBF exists and is not a folder" },
    };
#ifdef NIMBEL_WITH_REPORT
    cases.push_back({ { "--report", "/dev/full" }, "/dev/full exists and is not a file" });
    cases.push_back({ { "--report", Data() + "/MESURE.DBF" }, "is a file of the data folder" });
#endif
    for (const Case& c : cases) {
        const CliRun run = Run(QStringList { "study", "--yes" } << c.arguments);
        EXPECT_EQ(run.code, 1) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.expected))
            << c.arguments.join(' ').toStdString() << ": " << run.err.toStdString();
    }
    EXPECT_EQ(Contents(Data() + "/IMPORT.DBF"), import);
    for (const char* option : { "--xlsx", "--keep", "--report" })
        EXPECT_EQ(Run({ "study", QStringLiteral("%1=").arg(QLatin1String(option)) }).code, 2) << option;
}

// A value of the settings file that does not fit is read as its default, and said at once.
TEST_F(CliChecks, ABadValueOfTheSettingsFileIsSaidOnStandardError)
{
    WriteText(Settings(), UserSection() + "V_Design=nan\nNbdiv=0x10\n");
    const CliRun run = RunCli({ "--base", root.file("base"), "--data", Data(), "--lang", "en", "study" });
    EXPECT_EQ(run.code, 1); // nothing imported
    EXPECT_TRUE(run.err.contains("Settings file " + Settings()
        + ", key V_Design: 'nan' is not a number: the default 1140 is used instead."))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("key Nbdiv: '0x10' is not a whole number: the default 10 is used instead."))
        << run.err.toStdString();
}

// Another Nimbel holding the series, then a series whose table was damaged: the first is said in
// the user's language with the folder, the second set aside with its date and imported over.
TEST_F(CliChecks, TheDataFolderHeldElsewhereIsNamedAndADamagedSeriesIsSetAside)
{
    ASSERT_EQ(Run({ "study" }).code, 1); // makes the data folder
    {
        nimbel::store::Table other;
        other.setTableName(Data() + "/IMPORT.DBF");
        other.Open(); // as another program working on the folder holds it
        const CliRun held = RunCli(Global() << "--lang"
                                            << "fr"
                                            << "import" << NIMBEL_SAMPLE_WORKBOOK << "--yes");
        EXPECT_EQ(held.code, 1);
        EXPECT_TRUE(held.err.contains(QString::fromUtf8("Le dossier de données ") + Data()
            + QString::fromUtf8(" est utilisé par un autre Nimbel (qui tient IMPORT.DBF)")))
            << held.err.toStdString();
    }

    {
        QFile import(Data() + "/IMPORT.DBF");
        ASSERT_TRUE(import.open(QIODevice::ReadWrite));
        import.write(QByteArray(32, '\xff')); // the header overwritten
    }
    const CliRun imported = Run({ "import", NIMBEL_SAMPLE_WORKBOOK, "--yes" });
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    const QStringList aside = QDir(Data()).entryList({ "IMPORT-*.DBF" });
    ASSERT_EQ(aside.size(), 1) << aside.join(' ').toStdString();
    EXPECT_TRUE(imported.err.contains("IMPORT.DBF was damaged (")) << imported.err.toStdString();
    EXPECT_TRUE(imported.err.contains("it is set aside as " + Data() + "/" + aside.front()))
        << imported.err.toStdString();
    EXPECT_TRUE(Contents(Data() + "/" + aside.front()).startsWith(QByteArray(32, '\xff')));
    EXPECT_TRUE(imported.err.contains("The series: time step 6 min, no gap")) << imported.err.toStdString();

    // A study of it runs, on more threads than there are cores, which it says.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const CliRun study = Run({ "study", "--yes", "--threads", "100000" });
    EXPECT_EQ(study.code, 0) << study.err.toStdString();
    EXPECT_TRUE(study.err.contains(
        QStringLiteral("--threads 100000: this machine has %1 cores, the study runs on %1 threads")
            .arg(cores)))
        << study.err.toStdString();

    // Coefficients that once made the fate diverge run through: each exchange stops at what the
    // water and the material hold.
    WriteText(root.file("kd.ini"),
        "[Micropollutants]\nMip_Surface=200\nMip_1_CMed=20\nMip_1_CMax=40\nMip_1_CMin=5\nMip_1_Math=50\n"
        "Mip_1_Mat=1\nMip_1_Kd=1000000000\n");
    const CliRun micro = Run({ "micro", "--mip", root.file("kd.ini") });
    EXPECT_EQ(micro.code, 0) << micro.err.toStdString();
    EXPECT_FALSE(micro.err.contains("cannot be stored")) << micro.err.toStdString();
}

} // namespace
