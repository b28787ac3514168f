// The project's parameters: defaults, reading and storing the user's section, the page's rules.
#include "core/app/run_log.h"
#include "core/app/settings_check.h"
#include "core/app/settings_file.h"
#include "core/calc/project_parameters.h"
#include "support/program_folders.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::calc;

namespace {

// The section the stored sets are read from and written to. CN_BETA plays another computer's
// section, whose values must never show up in a read of this one.
const QString kSection = QStringLiteral("CN_ALPHA");

using test::WriteText;

TEST(ProjectParameters, ReadingTakesDefaultsForMissingOrUnconvertibleValuesAndRoundsAsFieldsShow)
{
    test::TempDir dir;
    // Each line probes one conversion rule. The same text 12,5 is refused for COD_threshold, a
    // whole-number key, and taken for NO3_threshold, a decimal one. PE=1 under CN_BETA comes last
    // in the file, so a read that ignored section borders would give 1 instead of 3000.
    WriteText(dir.file("nimbel.ini"),
        "[CN_ALPHA]\n"
        "V_Design=1140,127\n"
        "F_out_max=abc\n"
        "NH4_N_threshold=7,25\n"
        "COD_threshold=12,5\n"
        "PE=3000\n"
        "Land_use=3\n"
        "Imp_coef=33\n"
        "NO3_threshold=12,5\n"
        "[CN_BETA]\nPE=1\n");
    const app::SettingsFile settings(dir.file("nimbel.ini"));
    const ProjectParameters p = ReadProjectParameters(settings, kSection);
    // Two decimals are kept, so 1140,127 becomes 1140.13. The file spells this key V_Design, the
    // field V_design.
    EXPECT_DOUBLE_EQ(p.V_design, 1140.13);
    EXPECT_EQ(p.F_out_max, 80); // did not convert
    // 7.25 has an exact binary form, so this is a true tie: rounding half to even would give 7.2.
    EXPECT_DOUBLE_EQ(p.NH4_N_threshold, 7.3); // one decimal, the half away from zero
    EXPECT_EQ(p.COD_threshold, 90); // a decimal text in a whole-number key
    EXPECT_EQ(p.PE, 3000);
    EXPECT_EQ(p.Land_use, "3");
    EXPECT_EQ(p.Imp_coef, "33"); // kept although land use 3 offers 50..75
    EXPECT_DOUBLE_EQ(p.NO3_threshold, 12.5);
    // From here on the keys are absent from the section, so these are plain defaults.
    EXPECT_EQ(p.A_catch, 50);
    EXPECT_EQ(p.NbDiv, 10);
    EXPECT_EQ(p.Coderegion, "1");
}

// A value no field would hold is not taken quietly: each is recorded with its key, and the read
// keeps the key's default.
TEST(ProjectParameters, ValuesOutsideTheirFieldsAreRecordedWithTheirKeys)
{
    test::TempDir dir;
    // Nine bad values, each failing its own way: text, nan, a number too large for a double,
    // values below or above the range, an unknown choice, and paths or decimals where a whole
    // number belongs. The valid TSS_threshold at the end shows that bad neighbours do not spoil a
    // good key.
    WriteText(dir.file("nimbel.ini"),
        "[CN_ALPHA]\n"
        "F_out_max=abc\n"
        "V_Design=nan\n"
        "A_land=1e400\n"
        "COD_threshold=-5\n"
        "NH4_N_threshold=-0,5\n"
        "CustomPer=101\n"
        "Coderegion=../3\n"
        "Imp_coef=../../etc/x\n"
        "PE=12,5\n"
        "TSS_threshold=35\n");
    const app::SettingsFile settings(dir.file("nimbel.ini"));
    std::vector<app::SettingProblem> problems;
    // The problem list is an optional argument: the test above leaves it out and gets the defaults
    // all the same.
    const ProjectParameters p = ReadProjectParameters(settings, kSection, &problems);
    // A fresh object supplies the expected defaults, so these checks still hold if a default is
    // changed on purpose.
    const ProjectParameters d;
    EXPECT_EQ(p.F_out_max, d.F_out_max);
    EXPECT_EQ(p.V_design, d.V_design);
    EXPECT_EQ(p.A_land, d.A_land);
    EXPECT_EQ(p.COD_threshold, d.COD_threshold);
    EXPECT_EQ(p.NH4_N_threshold, d.NH4_N_threshold);
    EXPECT_EQ(p.CustomPer, d.CustomPer);
    EXPECT_EQ(p.Coderegion, d.Coderegion);
    EXPECT_EQ(p.Imp_coef, d.Imp_coef);
    EXPECT_EQ(p.PE, d.PE);
    EXPECT_EQ(p.TSS_threshold, 35);
    QStringList texts;
    for (const app::SettingProblem& problem : problems)
        texts << app::SettingProblemText(problem, Language::English);
    // The whole list is compared, so an extra problem, for instance for a key that is merely
    // absent, fails as well. The order is not the file's: CustomPer stands before Coderegion in
    // the file but is reported last.
    EXPECT_EQ(texts,
        QStringList({ "key F_out_max: 'abc' is not a number", "key V_Design: 'nan' is not a number",
            "key A_land: '1e400' is not a number", "key COD_threshold: -5 lies outside 0 to 100000",
            "key NH4_N_threshold: -0,5 lies outside 0 to 100000",
            "key Coderegion: '../3' is not one of the choices 1, 2, 3, 4, 5",
            "key Imp_coef: '../../etc/x' is not a whole number", "key PE: '12,5' is not a whole number",
            "key CustomPer: 101 lies outside 0 to 100" }));
    // The comparison above does not stop the test when it fails, and front() on an empty vector is
    // undefined.
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(app::SettingFallbackText(problems.front(), QStringLiteral("nimbel.ini"), Language::French),
        QStringLiteral(
            "Fichier de réglages nimbel.ini, clé F_out_max : 'abc' n'est pas un nombre : la valeur "
            "par défaut 80 est prise à la place."));
}

// The page's entries go through the same ranges before a calculation starts.
TEST(ProjectParameters, ANegativeEntryIsRefusedWithItsField)
{
    ProjectParameters p;
    // An empty text means that nothing is wrong: the defaults must pass their own ranges.
    EXPECT_EQ(ProjectParametersProblem(p, Language::English), QString());
    p.NH4_N_threshold = -1;
    EXPECT_EQ(ProjectParametersProblem(p, Language::English),
        QStringLiteral(
            "NH4-N threshold (mg/L) (NH4_N_threshold): -1 is not allowed; enter a value from 0 to 100000."));
    // Put back in range first, so that the next message can only be about Imp_coef.
    p.NH4_N_threshold = 10;
    p.Imp_coef = QStringLiteral("../50"); // it names the reference file
    EXPECT_EQ(ProjectParametersProblem(p, Language::English),
        QStringLiteral(
            "Imperviousness (Imp_coef): '../50' is not allowed; enter a whole number from 0 to 100."));
    p.Imp_coef = QStringLiteral("50");
    p.A_land = -0.5;
    EXPECT_EQ(ProjectParametersProblem(p, Language::French),
        QStringLiteral("Surface disponible (m2) (A_land) : -0,5 n'est pas admis ; saisissez une valeur de 0 "
                       "à 100000000."));
}

TEST(ProjectParameters, StoredValuesComeBackAndOtherComputersKeepTheirOwn)
{
    test::TempDir dir;
    ProjectParameters p;
    // The decimals used here are exact in binary, so the values read back can be compared for
    // equality.
    p.F_out_max = 95.5;
    p.V_design = 2000.25;
    p.TSS_threshold = 35;
    p.NO3_threshold = 12.5;
    p.Coderegion = "4";
    p.Wetland_type = 1;
    // Choosing the land use also sets the imperviousness: Imp_coef is never assigned in this test,
    // yet "70" must come back with land use 5.
    p.SetLand_use("5");
    p.Precision = 50;
    p.NbDiv = 0;
    {
        // Nothing here calls Save(), so the values must be in the file by the time this object
        // goes out of scope; the reading below uses a new one.
        app::SettingsFile settings(dir.file("nimbel.ini"));
        WriteProjectParameters(settings, kSection, p);
    }
    const app::SettingsFile settings(dir.file("nimbel.ini"));
    const ProjectParameters back = ReadProjectParameters(settings, kSection);
    EXPECT_EQ(back.F_out_max, 95.5);
    EXPECT_EQ(back.V_design, 2000.25);
    EXPECT_EQ(back.TSS_threshold, 35);
    EXPECT_EQ(back.NO3_threshold, 12.5);
    EXPECT_EQ(back.Coderegion, "4");
    EXPECT_EQ(back.Wetland_type, 1);
    EXPECT_EQ(back.Land_use, "5");
    EXPECT_EQ(back.Imp_coef, "70");
    EXPECT_EQ(back.Precision, 50);
    // Zero is a real value and has to be written: a key left out would come back as the default
    // 10, next to a Precision of 50.
    EXPECT_EQ(back.NbDiv, 0);
    EXPECT_EQ(ReadProjectParameters(settings, QStringLiteral("CN_BETA")).F_out_max, 80);
    // The raw bytes show what a round trip hides: the decimal comma and the V_Design spelling of
    // the key.
    QFile f(dir.file("nimbel.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("V_Design=2000,25"));
}

// Each mode keeps its own set: an applicability test stores its entries apart, and the
// own-dataset ones come back as they were. A file from the days of one set gives it to both, key
// by key, its imperviousness with its land use.
TEST(ProjectParameters, EachModeKeepsItsOwnSetWhichTheOldSingleSetSeeds)
{
    test::TempDir dir;
    WriteText(dir.file("nimbel.ini"),
        "[CN_ALPHA]\nV_Design=900\nA_land=650\nLand_use=3\nImp_coef=33\nCOD_threshold=120\n");
    {
        const app::SettingsFile settings(dir.file("nimbel.ini"));
        // The file holds just the old single section, so the applicability test has no set of its
        // own yet and must fall back on it.
        for (const StudyMode mode : { StudyMode::OwnDataset, StudyMode::ApplicabilityTest }) {
            const ProjectParameters p = ReadModeParameters(settings, kSection, mode);
            EXPECT_EQ(p.V_design, 900) << StudyModeCode(mode).toStdString();
            EXPECT_EQ(p.Land_use, "3") << StudyModeCode(mode).toStdString();
            EXPECT_EQ(p.Imp_coef, "33") << StudyModeCode(mode).toStdString();
        }
    }
    {
        app::SettingsFile settings(dir.file("nimbel.ini"));
        // The set starts from the seed, and three entries are changed. SetLand_use("5") also
        // replaces the seeded imperviousness 33 by 70.
        ProjectParameters test = ReadModeParameters(settings, kSection, StudyMode::ApplicabilityTest);
        test.V_design = 1140;
        test.PE = 5000;
        test.SetLand_use("5");
        WriteProjectParameters(settings, ParametersSection(kSection, StudyMode::ApplicabilityTest), test);
        settings.Save();
    }
    const app::SettingsFile settings(dir.file("nimbel.ini"));
    const ProjectParameters own = ReadModeParameters(settings, kSection, StudyMode::OwnDataset);
    EXPECT_EQ(own.V_design, 900);
    // PE was never in the old section, so the default 2000 shows that the 5000 stored for the
    // other mode did not leak over.
    EXPECT_EQ(own.PE, 2000);
    EXPECT_EQ(own.Imp_coef, "33");
    const ProjectParameters test = ReadModeParameters(settings, kSection, StudyMode::ApplicabilityTest);
    EXPECT_EQ(test.V_design, 1140);
    EXPECT_EQ(test.PE, 5000);
    EXPECT_EQ(test.Imp_coef, "70");
    EXPECT_EQ(test.A_land, 650); // written with the set, as the seed gave it
    EXPECT_NE(ParametersSection(kSection, StudyMode::ApplicabilityTest), kSection);
    // The own-dataset mode keeps the old section name, which is why an old file needs no
    // conversion.
    EXPECT_EQ(ParametersSection(kSection, StudyMode::OwnDataset), kSection);
}

TEST(ProjectParameters, DefaultTileKeepsCatchmentPopulationOrificeAndDiscretisation)
{
    ProjectParameters p;
    p.F_out_max = 1;
    p.COD_threshold = 120;
    p.Coderegion = "5";
    p.SetLand_use("4");
    // Assigned after SetLand_use, which would otherwise replace it with a value of its own.
    p.Imp_coef = "33";
    p.A_catch = 70;
    p.PE = 10;
    p.Flow_ret = 3;
    p.A_ori_top_to_bottom = 0.5;
    p.NbDiv = 0;
    p.Precision = 20;
    p.ApplyDefaults();
    EXPECT_EQ(p.F_out_max, 80);
    EXPECT_EQ(p.COD_threshold, 90);
    EXPECT_EQ(p.Coderegion, "1");
    EXPECT_EQ(p.Land_use, "1");
    // The imperviousness goes back along with the land use: 25 is among the choices for land use
    // 1, 33 is not.
    EXPECT_EQ(p.Imp_coef, "25");
    EXPECT_EQ(p.A_catch, 70);
    EXPECT_EQ(p.PE, 10);
    EXPECT_EQ(p.Flow_ret, 3);
    EXPECT_EQ(p.A_ori_top_to_bottom, 0.5);
    // The kept pair still obeys the rule that at most one of the two is set; bringing back the
    // default of 10 divisions beside a step of 20 would break it.
    EXPECT_EQ(p.NbDiv, 0);
    EXPECT_EQ(p.Precision, 20);
}

TEST(ProjectParameters, AtMostOneOfDivisionsAndStepIsSet)
{
    ProjectParameters p; // NbDiv 10, Precision 0
    p.Precision = 50;
    // The argument is the value before the edit. From 0 to 50 is a change to a nonzero step, so
    // the 10 divisions are cleared.
    p.LeavePrecision(0);
    EXPECT_EQ(p.NbDiv, 0);
    p.NbDiv = 0;
    p.LeavePrecision(50); // the same 50 again: nothing changes
    EXPECT_EQ(p.Precision, 50);
    p.NbDiv = 8;
    // The same rule the other way round: divisions going from 0 to 8 clear the step of 50.
    p.LeaveNbDiv(0);
    EXPECT_EQ(p.Precision, 0);
    p.NbDiv = 0;
    p.Precision = 0;
    p.LeaveNbDiv(8); // cleared to 0: the step stays as it is
    EXPECT_EQ(p.Precision, 0);
}

TEST(ProjectParameters, ImperviousnessChoicesByLandUse)
{
    EXPECT_EQ(ImperviousnessChoices("1"), (QStringList { "25", "30", "40" }));
    EXPECT_EQ(ImperviousnessChoices("4"), (QStringList { "50", "60", "70", "75", "80" }));
    EXPECT_EQ(ImperviousnessChoices("6"), (QStringList { "70", "75", "80", "90" }));
    EXPECT_TRUE(ImperviousnessChoices("7").isEmpty());
    ProjectParameters p;
    p.Imp_coef = "33";
    // A land use without choices has nothing to offer, so the imperviousness is left alone.
    p.SetLand_use("9");
    EXPECT_EQ(p.Imp_coef, "33");
}

TEST(ProjectParameters, UserInputBlockOfTheRunLog)
{
    test::TempDir dir;
    {
        app::RunLog log(dir.file("nimbel.log"), true);
        ProjectParameters p;
        p.Coderegion = "3";
        // The log shows the text handed in here for wetland_type, not the number held in the
        // parameters.
        WriteUserInput(log, p, QStringLiteral("Separate sewer outlet"));
    }
    QFile f(dir.file("nimbel.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // The full list is compared, so order, decimal commas and six decimals all count, and a line
    // added to the block must be added here.
    const QStringList expected { "User input", "F_out_max = 80,000000", "V_design = 1140,000000",
        "A_ori_top_to_bottom = 0,000000", "Nb. divisions = 10", "Precision = 0", "Custom Per. = 20",
        "wetland_type = Separate sewer outlet", "A_land = 500,000000", "COD_threshold = 90,000000",
        "NH4_N_threshold = 10,000000", "TSS_threshold = 90,000000", "NO3_threshold = 10,000000",
        "Climate = 3" };
    EXPECT_EQ(lines, expected);
}

} // namespace
