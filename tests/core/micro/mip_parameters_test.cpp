// The micropollutant parameters: the page's states after each choice, reading and storing the keys.
#include "core/app/settings_check.h"
#include "core/app/settings_file.h"
#include "core/micro/mip_parameters.h"
#include "support/program_folders.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::micro;

namespace {

const QString kSection = QStringLiteral("CN_ALPHA");

using test::WriteText;

void ExpectField(const MipField& f, double value, bool enabled, bool visible, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_DOUBLE_EQ(f.Value, value);
    EXPECT_EQ(f.Enabled, enabled);
    EXPECT_EQ(f.Visible, visible);
}

// The state of a listed metal on "Rainclean", linear, as a settings file without our keys opens it.
void ExpectDefaultGroup(const TMip& m)
{
    EXPECT_EQ(m.Type, Metallic);
    EXPECT_EQ(SubstanceNames(m.Type, Language::English).value(m.Nom), "As");
    EXPECT_EQ(m.Mat, Rainclean);
    EXPECT_EQ(m.RhoMat, 950);
    EXPECT_FALSE(m.RhoMatEnabled);
    EXPECT_FALSE(m.MatAEnabled);
    EXPECT_FALSE(m.NomAutreEnabled);
    EXPECT_EQ(m.Iso, Linear);
    EXPECT_FALSE(m.IsoEnabled);
    ExpectField(m.K1, 0.0116, false, true, "K1");
    ExpectField(m.Kd, 372, false, true, "Kd");
    for (const MipField* f : { &m.Qm, &m.KL, &m.Kf, &m.N, &m.K })
        ExpectField(*f, 0, false, false, "hidden coefficient");
    EXPECT_EQ(m.CMed + m.CMin + m.CMax + m.Fp + m.Math, 0);
}

TEST(MipParameters, SettingsWithoutOurKeysOpenOneMetallicAsOnRaincleanLinear)
{
    test::TempDir dir;
    WriteText(dir.file("nimbel.ini"), "[CN_ALPHA]\nPE=3000\n");
    const app::SettingsFile settings(dir.file("nimbel.ini"));
    const MipParameters p = ReadMipParameters(settings, kSection);
    EXPECT_EQ(p.Nb, 1);
    EXPECT_EQ(p.Surface, 0);
    EXPECT_EQ(p.Percentile, 0);
    ExpectDefaultGroup(p.Mip[0]);
    EXPECT_TRUE(p.GroupVisible(0));
    EXPECT_FALSE(p.GroupVisible(1));
    // Groups the number does not reach hold their initial choice with its coefficients, as the
    // page shows them when the number grows.
    ExpectDefaultGroup(p.Mip[1]);
    ExpectDefaultGroup(p.Mip[2]);
}

// A file that names a substance and nothing else runs with that substance's coefficients and
// isotherm, as the page's lists give them; concentrations keep two decimals.
TEST(MipParameters, AShortFileNamingASubstanceGetsItsCoefficients)
{
    test::TempDir dir;
    WriteText(dir.file("mip.ini"),
        "[Micropollutants]\nMip_Nb=2\nMip_1_Nom=7\nMip_1_CMed=0,5\nMip_1_CMax=1,237\n"
        "Mip_2_Type=1\nMip_2_Nom=0\n");
    const app::SettingsFile file(dir.file("mip.ini"));
    const MipParameters p = ReadMipParameters(file, QStringLiteral("Micropollutants"));
    const TMip& zn = p.Mip[0];
    EXPECT_EQ(SubstanceNames(zn.Type, Language::English).value(zn.Nom), "Zn");
    EXPECT_EQ(zn.Iso, Langmuir);
    EXPECT_FALSE(zn.IsoEnabled);
    ExpectField(zn.K1, 0.00004, false, true, "K1, 0.0000397 at five decimals");
    ExpectField(zn.Qm, 884, false, true, "qm");
    ExpectField(zn.KL, 0.0057, false, true, "KL, 0.00572 at four decimals");
    ExpectField(zn.Kd, 0, false, false, "Kd");
    EXPECT_DOUBLE_EQ(zn.CMed, 0.5);
    EXPECT_DOUBLE_EQ(zn.CMax, 1.24);
    const TMip& bpa = p.Mip[1];
    EXPECT_EQ(bpa.Iso, Freundlich);
    ExpectField(bpa.K1, 0.0803, false, true, "BPA K1");
    ExpectField(bpa.Kf, 6.07, false, true, "BPA Kf");
    ExpectField(bpa.N, 1.42, false, true, "BPA n");
    ExpectField(bpa.K, 0.296, false, true, "BPA k");
}

TEST(MipParameters, OtherMaterialOpensTheCoefficientsResetToTheSubstancesValues)
{
    TMip m;
    m.ChangeType(Metallic);
    m.ChangeNom(3); // Cu, Langmuir
    m.Qm.Value = 5; // typed, then overwritten by the cascade
    m.ChangeMat(OtherMaterial);
    EXPECT_EQ(m.RhoMat, 1500);
    EXPECT_TRUE(m.RhoMatEnabled);
    EXPECT_TRUE(m.MatAEnabled);
    EXPECT_EQ(m.Iso, Langmuir);
    EXPECT_FALSE(m.IsoEnabled);
    // Values as the fields hold them: K1 at 5 decimals, KL at 4.
    ExpectField(m.K1, 0.00011, false, true, "K1 stays locked for a listed substance");
    ExpectField(m.Qm, 1995, true, true, "qm");
    ExpectField(m.KL, 0.0010, true, true, "KL");
    ExpectField(m.Kd, 0, false, false, "Kd");
    ExpectField(m.K, 0, false, false, "k of a metal");

    m.MatA = QStringLiteral("zeolite");
    m.ChangeMat(Rainclean);
    EXPECT_TRUE(m.MatA.isEmpty());
    EXPECT_EQ(m.RhoMat, 950);
    EXPECT_FALSE(m.RhoMatEnabled);
    ExpectField(m.Qm, 1995, false, true, "qm locked again");
}

TEST(MipParameters, OrganicKindListsItsSubstancesAndLocksNpAndBpa)
{
    TMip m;
    m.ChangeNom(8); // the "other" metal
    EXPECT_TRUE(m.IsOther());
    EXPECT_TRUE(m.NomAutreEnabled);
    EXPECT_TRUE(m.IsoEnabled);
    ExpectField(m.K1, 0, true, true, "K1 of another substance");
    ExpectField(m.Kd, 0, true, true, "Kd of another substance");
    m.NomAutre = QStringLiteral("Hg");
    m.ChangeIso(Freundlich);

    m.ChangeType(Organic);
    EXPECT_EQ(SubstanceNames(m.Type, Language::English), QStringList({ "BPA", "OP", "NP", "Other" }));
    EXPECT_EQ(SubstanceNames(m.Type, Language::French).last(), "Autre");
    EXPECT_TRUE(m.NomAutre.isEmpty());
    EXPECT_FALSE(m.NomAutreEnabled);
    EXPECT_EQ(m.Iso, Linear);
    EXPECT_FALSE(m.IsoEnabled);
    EXPECT_EQ(m.RhoMat, 950);
    ExpectField(m.K, 0, false, true, "k shows for an organic kind");

    m.ChangeNom(2); // NP
    EXPECT_EQ(m.Iso, Langmuir);
    EXPECT_FALSE(m.IsoEnabled);
    ExpectField(m.K1, 0.158, false, true, "K1 NP");
    ExpectField(m.Qm, 12, false, true, "qm NP");
    ExpectField(m.KL, 0.0001, false, true, "KL NP");
    ExpectField(m.K, 0.136, false, true, "k NP");
    ExpectField(m.Kd, 0, false, false, "Kd NP");

    m.ChangeNom(0); // BPA
    EXPECT_EQ(m.Iso, Freundlich);
    EXPECT_FALSE(m.IsoEnabled);
    ExpectField(m.Kf, 6.07, false, true, "Kf BPA");
    ExpectField(m.N, 1.42, false, true, "n BPA");
    ExpectField(m.K, 0.296, false, true, "k BPA");
    ExpectField(m.Qm, 0, false, false, "qm BPA");

    // Back to metals: the biodegradation field leaves and the coefficients follow the list.
    m.ChangeType(Metallic);
    ExpectField(m.K, 0, false, false, "k of a metal");
}

TEST(MipParameters, DefaultTileResetsChoicesAndKeepsEntries)
{
    MipParameters p;
    p.Surface = 40;
    p.ChangeNb(3);
    p.Mip[1].ChangeType(Organic);
    p.Mip[1].ChangeNom(3);
    p.Mip[1].NomAutre = QStringLiteral("PFOS");
    p.Mip[1].CMed = 12;
    p.Mip[2].ChangeMat(OtherMaterial);
    p.Mip[2].Math = 30;
    p.ApplyDefaults();
    EXPECT_EQ(p.Nb, 1);
    EXPECT_EQ(p.Surface, 40);
    for (const TMip& m : p.Mip) {
        SCOPED_TRACE(&m - p.Mip.data());
        EXPECT_EQ(m.Nom, 0);
        EXPECT_EQ(m.Mat, Rainclean);
        EXPECT_TRUE(m.NomAutre.isEmpty());
        ExpectField(m.Kd, 372, false, true, "Kd");
    }
    EXPECT_EQ(p.Mip[1].CMed, 12);
    EXPECT_EQ(p.Mip[2].Math, 30);
}

TEST(MipParameters, AllThreeGroupsAreWrittenInOrderWithTheNumberAtOne)
{
    test::TempDir dir;
    MipParameters p;
    p.Surface = 25;
    p.Percentile = 90;
    p.Mip[0].ChangeType(Metallic);
    p.Mip[0].ChangeNom(0);
    p.Mip[0].ChangeMat(Rainclean);
    p.Mip[0].CMed = 7;
    p.Mip[0].Kd.Value = 400; // a saved value that differs from the built-in one
    p.Mip[2].ChangeType(Organic);
    p.Mip[2].ChangeNom(0);
    {
        app::SettingsFile settings(dir.file("nimbel.ini"));
        WriteMipParameters(settings, kSection, p);
    }
    QFile f(dir.file("nimbel.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList keys;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.contains('='))
            keys << QString::fromLatin1(line.left(line.indexOf('=')));
    const QStringList groupKeys { "Type", "Nom", "NomAutre", "CMed", "CMin", "CMax", "Fp", "Mat", "MatA",
        "Math", "RhoMat", "K1", "Iso", "Kd", "Qm", "KL", "KF", "N", "K" };
    QStringList expected { "Mip_Surface", "Mip_Percentile", "Mip_Nb" };
    for (int g = 1; g <= 3; ++g)
        for (const QString& k : groupKeys)
            expected << QStringLiteral("Mip_%1_%2").arg(g).arg(k);
    EXPECT_EQ(keys, expected);

    // Reopened with the number raised, the groups written from hidden fields come back too;
    // group 1's saved Kd wins over the built-in one and stays locked.
    {
        app::SettingsFile settings(dir.file("nimbel.ini"));
        settings.WriteInteger(kSection, QStringLiteral("Mip_Nb"), 3);
    }
    const app::SettingsFile settings(dir.file("nimbel.ini"));
    const MipParameters back = ReadMipParameters(settings, kSection);
    EXPECT_EQ(back.Nb, 3);
    EXPECT_EQ(back.Surface, 25);
    EXPECT_EQ(back.Percentile, 90);
    ExpectField(back.Mip[0].Kd, 400, false, true, "saved Kd");
    EXPECT_EQ(back.Mip[0].CMed, 7);
    EXPECT_EQ(back.Mip[1].RhoMat, 950);
    EXPECT_EQ(back.Mip[2].Type, Organic);
    EXPECT_EQ(back.Mip[2].Iso, Freundlich);
    ExpectField(back.Mip[2].Kf, 6.07, false, true, "BPA Kf");
    ExpectField(back.Mip[2].K, 0.296, false, true, "BPA k");
}

TEST(MipParameters, ReadDecimalsAreRoundedAsTheirFieldsHoldThem)
{
    test::TempDir dir;
    WriteText(dir.file("nimbel.ini"),
        "[CN_ALPHA]\nMip_Nb=7\n"
        "Mip_1_Mat=1\nMip_1_K1=0,0001103\nMip_1_KL=0,000975\nMip_1_K=0,1234\n"
        "Mip_2_Nom=42\n");
    const app::SettingsFile settings(dir.file("nimbel.ini"));
    const MipParameters p = ReadMipParameters(settings, kSection);
    EXPECT_EQ(p.Nb, 3); // the spin box stops at 3
    EXPECT_DOUBLE_EQ(p.Mip[0].K1.Value, 0.00011);
    EXPECT_DOUBLE_EQ(p.Mip[0].KL.Value, 0.0010);
    EXPECT_DOUBLE_EQ(p.Mip[0].K.Value, 0.123);
    EXPECT_TRUE(p.Mip[0].Kd.Enabled); // other material
    EXPECT_EQ(p.Mip[0].RhoMat, 950); // the stored density wins over the proposed 1500
    EXPECT_EQ(p.Mip[1].Nom, 0); // no such item: the default "As", and a problem (below)
}

// A kind, substance, material or isotherm outside its list would run a micropollutant without a
// name and with every coefficient 0: the key is a problem naming the values its list has, and
// reads as its default.
TEST(MipParameters, AChoiceOutsideItsListIsAProblemNamingItsValues)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Mip_1_Type=5", "key Mip_1_Type: 5 lies outside 0 to 1" },
        { "Mip_1_Type=-1", "key Mip_1_Type: -1 lies outside 0 to 1" },
        { "Mip_1_Type=1000", "key Mip_1_Type: 1000 lies outside 0 to 1" },
        { "Mip_1_Nom=99", "key Mip_1_Nom: 99 lies outside 0 to 8" }, // eight metals and "other"
        { "Mip_1_Type=1\nMip_1_Nom=4", "key Mip_1_Nom: 4 lies outside 0 to 3" }, // three organics and "other"
        { "Mip_1_Mat=2", "key Mip_1_Mat: 2 lies outside 0 to 1" },
        { "Mip_1_Iso=3", "key Mip_1_Iso: 3 lies outside 0 to 2" },
        { "Mip_1_Type=0x1", "key Mip_1_Type: '0x1' is not a whole number" }, // decimal digits only
    };
    for (const auto& [keys, expected] : cases) {
        test::TempDir dir;
        WriteText(dir.file("nimbel.ini"), QByteArray("[CN_ALPHA]\n") + keys + "\n");
        std::vector<app::SettingProblem> problems;
        const MipParameters p
            = ReadMipParameters(app::SettingsFile(dir.file("nimbel.ini")), kSection, &problems);
        ASSERT_EQ(problems.size(), 1u) << keys;
        EXPECT_EQ(app::SettingProblemText(problems.front(), Language::English), QLatin1String(expected))
            << keys;
        // The refused value falls back: the first listed substance of the kind (As, or BPA).
        EXPECT_TRUE(p.Mip[0].IsListed()) << keys;
        EXPECT_EQ(p.Mip[0].Nom, 0) << keys;
    }
}

} // namespace
