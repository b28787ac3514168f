#include "core/micro/mip_parameters.h"

#include "core/app/program_format.h"
#include "core/app/settings_check.h"
#include "core/app/settings_file.h"

namespace nimbel::micro {

namespace {

// An item index outside its list chooses nothing, as a list does when asked for a missing item.
int InList(int index, int count)
{
    return index >= 0 && index < count ? index : -1;
}

void Hide(MipField& f)
{
    f = MipField { 0, false, false };
}

void Show(MipField& f, double value, int decimals, bool enabled)
{
    f = MipField { AsMipFieldHolds(value, decimals), enabled, true };
}

} // namespace

double AsMipFieldHolds(double value, int decimals)
{
    const app::ProgramFormat format = app::ProgramFormat::Program();
    return format.StrToFloat(format.FormatFixed(value, decimals));
}

void TMip::ApplyMipDefaults()
{
    const bool listed = IsListed();
    const bool open = CoefficientsOpen();
    static const MipSubstance none { "", Linear, 0, 0, 0, 0, 0, 0, 0 };
    const MipSubstance& s = listed ? ListedSubstance(Type, Nom) : none;

    // Kinetics are known for a listed substance whatever the material; only "other" asks for them.
    Show(K1, s.K1, K1Decimals, IsOther());

    for (MipField* f : { &Kd, &Qm, &KL, &Kf, &N })
        Hide(*f);
    switch (Iso) {
    case Linear:
        Show(Kd, s.Kd, 0, open);
        break;
    case Langmuir:
        Show(Qm, s.qm, QmDecimals, open);
        Show(KL, s.KL, KLDecimals, open);
        break;
    case Freundlich:
        Show(Kf, s.Kf, KfDecimals, open);
        Show(N, s.n, NDecimals, open);
        break;
    default:
        break;
    }

    // Metals do not biodegrade: the field only exists for organic substances.
    if (Type == Organic)
        Show(K, s.k, KDecimals, open);
    else
        Hide(K);
}

void TMip::ChangeType(int type)
{
    Type = InList(type, 2);
    // The new list has no item chosen until the user picks a substance.
    Nom = -1;
    NomAutre.clear();
    NomAutreEnabled = false;
    MatA.clear();
    // The material stays as chosen, so its fields follow it: another material keeps its name
    // and density open, "Rainclean" keeps them locked at its own density.
    MatAEnabled = Mat == OtherMaterial;
    RhoMat = Mat == OtherMaterial ? OtherMaterialDensity : RaincleanDensity;
    RhoMatEnabled = Mat == OtherMaterial;
    Iso = Linear;
    IsoEnabled = false;
    ApplyMipDefaults();
}

void TMip::ChangeNom(int nom)
{
    Nom = InList(nom, ListedCount(Type) + (Type >= 0 ? 1 : 0));
    if (IsOther()) {
        NomAutreEnabled = true;
        Iso = Linear;
        IsoEnabled = true;
    } else {
        NomAutre.clear();
        NomAutreEnabled = false;
        Iso = IsListed() ? ListedSubstance(Type, Nom).isotherm : Linear;
        IsoEnabled = false;
    }
    ApplyMipDefaults();
}

void TMip::ChangeMat(int mat)
{
    Mat = InList(mat, 2);
    if (Mat == OtherMaterial) {
        MatAEnabled = true;
        RhoMatEnabled = true;
        RhoMat = OtherMaterialDensity;
    } else {
        MatA.clear();
        MatAEnabled = false;
        RhoMatEnabled = false;
        RhoMat = RaincleanDensity;
    }
    ApplyMipDefaults();
}

void TMip::ChangeIso(int iso)
{
    Iso = InList(iso, 3);
    ApplyMipDefaults();
}

void TMip::ApplyDefaultChoice()
{
    Type = Metallic;
    Nom = 0;
    // "As" is listed: a name typed for an "other" substance no longer applies.
    NomAutre.clear();
    NomAutreEnabled = false;
    Mat = Rainclean;
    MatA.clear();
    MatAEnabled = false;
    RhoMat = RaincleanDensity;
    RhoMatEnabled = false;
    Iso = Linear;
    IsoEnabled = false;
    ApplyMipDefaults();
}

void MipParameters::ChangeNb(int nb)
{
    Nb = nb < 1 ? 1 : nb > 3 ? 3 : nb;
}

void MipParameters::ApplyDefaults()
{
    ChangeNb(1);
    for (TMip& m : Mip)
        m.ApplyDefaultChoice();
}

namespace {

QString Key(int group, const char* name)
{
    return QStringLiteral("Mip_%1_%2").arg(group).arg(QLatin1String(name));
}

// Ranges of the stored values: concentrations, heights, densities and coefficients are never
// negative; a list choice is one of the list's items, never none: a kind or a substance that
// names nothing would run a micropollutant without a name and with every coefficient 0.
constexpr int kLargest = 1000000000;

void ReadGroup(
    const app::SettingsFile& s, const QString& section, int group, TMip& m, app::CheckedSettings& checked)
{
    const auto whole = [&](const char* name, int fallback, int min = 0, int max = kLargest) {
        return checked.Whole(Key(group, name), fallback, min, max);
    };
    const auto choice
        = [&](const char* name, int items, int fallback = 0) { return whole(name, fallback, 0, items - 1); };
    const auto text = [&](const char* name) { return s.ReadString(section, Key(group, name), QString()); };
    const auto decimal = [&](const char* name, double fallback, int decimals) {
        return AsMipFieldHolds(checked.Decimal(Key(group, name), fallback, 0, kLargest), decimals);
    };

    // The choices cascade as the user's would, so the substance list is that of the kind read;
    // a missing isotherm keeps the one the substance locks.
    m.ChangeType(choice("Type", 2));
    m.ChangeNom(choice("Nom", ListedCount(m.Type) + 1)); // the kind's substances and "other"
    m.ChangeMat(choice("Mat", 2));
    m.ChangeIso(choice("Iso", 3, m.Iso));
    // The stored values then win over the built-in ones; the locks stay as the cascade left them.
    m.NomAutre = text("NomAutre");
    m.CMed = decimal("CMed", 0, ConcentrationDecimals);
    m.CMin = decimal("CMin", 0, ConcentrationDecimals);
    m.CMax = decimal("CMax", 0, ConcentrationDecimals);
    m.Fp = whole("Fp", 0, 0, 100);
    m.MatA = text("MatA");
    m.Math = whole("Math", 0);
    m.RhoMat = whole("RhoMat", RaincleanDensity);
    m.K1.Value = decimal("K1", m.K1.Value, K1Decimals);
    m.Kd.Value = whole("Kd", static_cast<int>(m.Kd.Value));
    m.Qm.Value = decimal("Qm", m.Qm.Value, QmDecimals);
    m.KL.Value = decimal("KL", m.KL.Value, KLDecimals);
    m.Kf.Value = decimal("KF", m.Kf.Value, KfDecimals);
    m.N.Value = decimal("N", m.N.Value, NDecimals);
    m.K.Value = decimal("K", m.K.Value, KDecimals);
}

void WriteGroup(app::SettingsFile& s, const QString& section, int group, const TMip& m)
{
    const auto whole = [&](const char* name, int value) { s.WriteInteger(section, Key(group, name), value); };
    const auto text
        = [&](const char* name, const QString& value) { s.WriteString(section, Key(group, name), value); };
    const auto decimal
        = [&](const char* name, double value) { s.WriteFloat(section, Key(group, name), value); };

    whole("Type", m.Type);
    whole("Nom", m.Nom);
    text("NomAutre", m.NomAutre);
    decimal("CMed", m.CMed);
    decimal("CMin", m.CMin);
    decimal("CMax", m.CMax);
    whole("Fp", m.Fp);
    whole("Mat", m.Mat);
    text("MatA", m.MatA);
    whole("Math", m.Math);
    whole("RhoMat", m.RhoMat);
    decimal("K1", m.K1.Value);
    whole("Iso", m.Iso);
    whole("Kd", static_cast<int>(m.Kd.Value));
    decimal("Qm", m.Qm.Value);
    decimal("KL", m.KL.Value);
    decimal("KF", m.Kf.Value);
    decimal("N", m.N.Value);
    decimal("K", m.K.Value);
}

} // namespace

MipParameters ReadMipParameters(
    const app::SettingsFile& s, const QString& section, std::vector<app::SettingProblem>* problems)
{
    MipParameters p;
    app::CheckedSettings checked(s, section);
    p.Surface = checked.Whole(QStringLiteral("Mip_Surface"), 0, 0, kLargest);
    p.Percentile = checked.Whole(QStringLiteral("Mip_Percentile"), 0, 0, 100);
    // The spin box brings any whole number back within 1 to 3.
    p.ChangeNb(checked.Whole(QStringLiteral("Mip_Nb"), 1, -kLargest, kLargest));
    for (int g = 0; g < 3; ++g) {
        TMip& m = p.Mip[static_cast<std::size_t>(g)];
        if (g < p.Nb)
            ReadGroup(s, section, g + 1, m, checked);
        else
            m.ApplyMipDefaults(); // shown with its substance's coefficients if the number grows
    }
    if (problems)
        *problems = checked.problems();
    return p;
}

void WriteMipParameters(app::SettingsFile& s, const QString& section, const MipParameters& p)
{
    s.WriteInteger(section, QStringLiteral("Mip_Surface"), p.Surface);
    s.WriteInteger(section, QStringLiteral("Mip_Percentile"), p.Percentile);
    s.WriteInteger(section, QStringLiteral("Mip_Nb"), p.Nb);
    for (int g = 0; g < 3; ++g)
        WriteGroup(s, section, g + 1, p.Mip[static_cast<std::size_t>(g)]);
}

} // namespace nimbel::micro
