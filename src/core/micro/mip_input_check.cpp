#include "core/micro/mip_input_check.h"

#include "core/micro/mip_parameters.h"

namespace nimbel::micro {

namespace {

// The first negative entry of a micropollutant in use: a concentration, a height, a density or a
// coefficient below 0 would give negative masses.
QString NegativeEntry(const TMip& m, int n, bool en)
{
    const std::pair<const char*, double> entries[] = {
        { "CMed", m.CMed },
        { "CMax", m.CMax },
        { "CMin", m.CMin },
        { "Fp", m.Fp },
        { "Math", m.Math },
        { "RhoMat", m.RhoMat },
        { "K1", m.K1.Value },
        { "Kd", m.Kd.Value },
        { "Qm", m.Qm.Value },
        { "KL", m.KL.Value },
        { "KF", m.Kf.Value },
        { "N", m.N.Value },
        { "K", m.K.Value },
    };
    for (const auto& [name, value] : entries) {
        if (value >= 0)
            continue;
        return (en
                ? QStringLiteral(
                    "Micropollutant %1: %2 (Mip_%1_%2) is negative (%3): enter a value of 0 or more.")
                : QStringLiteral("Micropolluant %1 : %2 (Mip_%1_%2) est négatif (%3) : saisissez une valeur "
                                 "positive ou nulle."))
            .arg(n)
            .arg(QLatin1String(name))
            .arg(value);
    }
    return {};
}

} // namespace

QString MipInputProblem(const MipParameters& p, int langue)
{
    const bool en = langue == 1;
    if (p.Surface < 0)
        return (en ? QStringLiteral(
                    "The filter surface (Mip_Surface) is negative (%1): enter a surface above 0 m2.")
                   : QStringLiteral(
                       "La surface du filtre (Mip_Surface) est négative (%1) : saisissez une surface "
                       "supérieure à 0 m2."))
            .arg(p.Surface);
    for (int g = 0; g < p.Nb; ++g) {
        const QString negative = NegativeEntry(p.Mip[static_cast<std::size_t>(g)], g + 1, en);
        if (!negative.isEmpty())
            return negative;
    }
    if (p.Surface == 0)
        return en
            ? QStringLiteral("The filter surface is 0: enter a surface above 0 m2.")
            : QStringLiteral("La surface du filtre est nulle : saisissez une surface supérieure à 0 m2.");
    for (int g = 0; g < p.Nb; ++g) {
        const TMip& m = p.Mip[static_cast<std::size_t>(g)];
        if (m.Iso == Freundlich && m.N.Value == 0)
            return (en ? QStringLiteral(
                        "Micropollutant %1: the Freundlich exponent n is 0: enter a value other than 0.")
                       : QStringLiteral(
                           "Micropolluant %1 : l'exposant de Freundlich n est nul : saisissez une valeur "
                           "différente de 0."))
                .arg(g + 1);
    }
    return QString();
}

} // namespace nimbel::micro
