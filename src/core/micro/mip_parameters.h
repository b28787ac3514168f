#pragma once
// The micropollutant parameters as their page holds them: the surface, the percentile, the
// number and three groups, each the record of one micropollutant. Every choice the user makes
// is a state transition here (value, enabled, visible of each field), so the page only binds.

#include "core/micro/mip_substances.h"

#include <QString>

#include <array>
#include <vector>

namespace nimbel::app {
class SettingsFile;
struct SettingProblem;
}

namespace nimbel::micro {

// A numeric entry field of a group: what it holds, whether the user may type in it, whether it shows.
struct MipField {
    double Value = 0;
    bool Enabled = false;
    bool Visible = true;
};

// Decimals of the decimal entry fields: a value set into one is rounded to them.
constexpr int ConcentrationDecimals = 2; // BPA or Cd are found below 1 ug/L
constexpr int K1Decimals = 5;
constexpr int QmDecimals = 2;
constexpr int KLDecimals = 4;
constexpr int KfDecimals = 2;
constexpr int NDecimals = 2;
constexpr int KDecimals = 3;

// A value as a field with `decimals` decimals holds it (0: a whole-number field).
double AsMipFieldHolds(double value, int decimals);

// One micropollutant. The initial state is that of the fields before anything is read: kind
// metallic, first substance, concentrations and coefficients 0, the locks of a listed substance
// on "Rainclean" and that material's density, so that a group stored unread never holds a
// material without mass.
struct TMip {
    int Type = Metallic; // item index of the kind list
    int Nom = 0; // item index of the kind's substance list, -1 when none is chosen
    QString NomAutre; // name of an "other" substance
    bool NomAutreEnabled = false;
    double CMed = 0; // ug/L (2 decimals)
    double CMax = 0; // ug/L (2 decimals)
    double CMin = 0; // ug/L (2 decimals)
    int Fp = 0; // %, particulate fraction
    int Mat = Rainclean; // item index of the material list, -1 when none is chosen
    QString MatA; // name of an "other" material
    bool MatAEnabled = false;
    int Math = 0; // cm, height of the absorbent material
    int RhoMat = RaincleanDensity; // kg/m3, density of the absorbent material
    bool RhoMatEnabled = false;
    int Iso = Linear; // item index of the isotherm list, -1 when none is chosen
    bool IsoEnabled = false;
    MipField K1; // l/min, adsorption kinetics (5 decimals)
    MipField Kd; // L/g, linear partition coefficient (whole number)
    MipField Qm { 0, false, false }; // mg/g, Langmuir capacity (2 decimals)
    MipField KL { 0, false, false }; // L/mg, Langmuir constant (4 decimals)
    MipField Kf { 0, false, false }; // Freundlich coefficient (2 decimals)
    MipField N { 0, false, false }; // Freundlich exponent (2 decimals)
    MipField K { 0, false, false }; // 1/day, first-order biodegradation (3 decimals)

    bool IsListed() const { return Nom >= 0 && Nom < ListedCount(Type); }
    bool IsOther() const { return IsOtherSubstance(Type, Nom); }
    // The user may set the coefficients of a substance that is not listed, or of another material.
    bool CoefficientsOpen() const { return Mat != Rainclean || IsOther(); }

    // Sets the coefficient fields from kind, substance, material and isotherm, overwriting what
    // was typed there.
    void ApplyMipDefaults();

    // The user's choices in the group's lists, each with its cascade.
    void ChangeType(int type);
    void ChangeNom(int nom);
    void ChangeMat(int mat);
    void ChangeIso(int iso);

    // The "Default" tile's part of a group: metallic "As" on "Rainclean", linear.
    void ApplyDefaultChoice();
};

struct MipParameters {
    int Surface = 0; // m2, filter surface to simulate
    int Percentile = 0; // %, user percentile of the results
    int Nb = 1; // number of micropollutants, 1 to 3
    std::array<TMip, 3> Mip;

    // The spin box keeps the number within 1 to 3.
    void ChangeNb(int nb);
    bool GroupVisible(int group) const { return group < Nb; } // group 0, 1 or 2

    // The "Default" tile: number 1 and every group back to its default choice; surface,
    // percentile, concentrations, particulate fractions and heights kept.
    void ApplyDefaults();
};

// The page at opening: the keys of `section` in their order. The choices cascade as the user's
// would, so a missing coefficient or isotherm key gives what the substance and material chosen
// give (a short file naming Zn runs with Zn's coefficients); any other missing key its default. Groups 2 and
// 3 are read only when the number reaches them; else they hold their initial choice with its coefficients,
// ready to be shown.
MipParameters ReadMipParameters(const app::SettingsFile& settings, const QString& section,
    std::vector<app::SettingProblem>* problems = nullptr);

// "Next": every key of the three groups, whatever the number, in the order of the page.
void WriteMipParameters(app::SettingsFile& settings, const QString& section, const MipParameters& p);

} // namespace nimbel::micro
