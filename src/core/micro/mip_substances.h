#pragma once
// The built-in data of the listed micropollutants: isotherm and coefficients as the literature
// gives them, before any entry field rounds them.

#include "core/language.h"

#include <QStringList>

namespace nimbel::micro {

enum MipKind { Metallic = 0, Organic = 1 };
enum MipIsotherm { Linear = 0, Langmuir = 1, Freundlich = 2 };
enum MipMaterial { Rainclean = 0, OtherMaterial = 1 };

struct MipSubstance {
    const char* name;
    int isotherm; // MipIsotherm
    double K1; // l/min, adsorption kinetics
    double Kd; // L/g, linear partition coefficient
    double qm; // mg/g, Langmuir capacity
    double KL; // L/mg, Langmuir constant
    double Kf; // Freundlich coefficient
    double n; // Freundlich exponent
    double k; // 1/day, first-order biodegradation
};

constexpr int RaincleanDensity = 950; // kg/m3, fixed
constexpr int OtherMaterialDensity = 1500; // kg/m3, proposed and editable

// The listed substances of a kind, without the "other" item; empty for an unknown kind.
int ListedCount(int kind);
const MipSubstance& ListedSubstance(int kind, int index); // index below ListedCount(kind)

// The substance list as the page shows it: listed names, then "Other" (`langue` 1) or "Autre".
QStringList SubstanceNames(int kind, Language langue);

// Item `index` of the kind's list is the "other" substance (the last item).
inline bool IsOtherSubstance(int kind, int index)
{
    return index == ListedCount(kind);
}

} // namespace nimbel::micro
