/*
 * Looks through the entries of a fate run and returns a message for the first one that cannot be
 * used, or an empty text when there is none. The negative surface comes first, then each
 * micropollutant in use, and only then the zero surface and the zero Freundlich exponent. The
 * later checks rely on the earlier ones: once negatives are refused, testing for 0 is enough to
 * leave only values above 0. Only one problem is reported per call, so the user meets the next one
 * after correcting the first.
 */
#include "core/micro/mip_input_check.h"

#include "core/app/program_format.h"
#include "core/micro/mip_parameters.h"

namespace nimbel::micro {

namespace {

// The first negative entry of a micropollutant in use: a concentration, a height, a density or a
// coefficient below 0 would give negative masses.
QString NegativeEntry(const TMip& m, int n, bool en)
{
    // The names complete the field name Mip_%1_%2 shown to the user, so they must follow the
    // fields' spelling, such as "KF" for the member Kf. The order of the table decides which of
    // several negative entries is reported.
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
        // Each arg call fills every occurrence of the lowest marker left, so the number and the
        // name go in both places: a Kd of -1 in the second micropollutant reads "Micropollutant 2:
        // Kd (Mip_2_Kd) is negative (-1)".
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

// The inlet law runs from the maximum concentration at the smallest flows through the median to
// the minimum at the largest: concentrations out of that order would make it rise with the flow.
QString ConcentrationOrder(const TMip& m, int n, bool en)
{
    const app::ProgramFormat f = app::ProgramFormat::Program();
    const auto c = [&](double v) { return f.FormatFixed(v, ConcentrationDecimals); };
    // Equal concentrations pass: with all three at 5 ug/L the inlet law is a flat line at 5.
    // Together with the test of the median against the maximum, this also keeps the minimum from
    // exceeding the maximum.
    if (m.CMin > m.CMed)
        return (
            en ? QStringLiteral(
                "Micropollutant %1: the minimum concentration (Mip_%1_CMin, %2 ug/L) is above "
                "the median (Mip_%1_CMed, %3 ug/L): enter a minimum at most the median.")
               : QStringLiteral("Micropolluant %1 : la concentration minimale (Mip_%1_CMin, %2 ug/L) dépasse "
                                "la médiane (Mip_%1_CMed, %3 ug/L) : saisissez un minimum au plus égal à la "
                                "médiane."))
            .arg(n)
            .arg(c(m.CMin), c(m.CMed));
    if (m.CMed > m.CMax)
        return (
            en ? QStringLiteral("Micropollutant %1: the median concentration (Mip_%1_CMed, %2 ug/L) is above "
                                "the maximum (Mip_%1_CMax, %3 ug/L): enter a median at most the maximum.")
               : QStringLiteral("Micropolluant %1 : la concentration médiane (Mip_%1_CMed, %2 ug/L) dépasse "
                                "la maximale (Mip_%1_CMax, %3 ug/L) : saisissez une médiane au plus égale à "
                                "la maximale."))
            .arg(n)
            .arg(c(m.CMed), c(m.CMax));
    return {};
}

} // namespace

QString MipInputProblem(const MipParameters& p, Language langue)
{
    const bool en = langue == Language::English;
    if (p.Surface < 0)
        return (en ? QStringLiteral(
                    "The filter surface (Mip_Surface) is negative (%1): enter a surface above 0 m2.")
                   : QStringLiteral(
                       "La surface du filtre (Mip_Surface) est négative (%1) : saisissez une surface "
                       "supérieure à 0 m2."))
            .arg(p.Surface);
    // Only the first `Nb` groups are read, so leftovers in unused ones do not block the run. `Nb`
    // must stay within the size of `p.Mip`; the messages number the groups from 1.
    for (int g = 0; g < p.Nb; ++g) {
        const TMip& m = p.Mip[static_cast<std::size_t>(g)];
        QString problem = NegativeEntry(m, g + 1, en);
        if (problem.isEmpty())
            problem = ConcentrationOrder(m, g + 1, en);
        if (!problem.isEmpty())
            return problem;
    }
    if (p.Surface == 0)
        return en
            ? QStringLiteral("The filter surface is 0: enter a surface above 0 m2.")
            : QStringLiteral("La surface du filtre est nulle : saisissez une surface supérieure à 0 m2.");
    for (int g = 0; g < p.Nb; ++g) {
        const TMip& m = p.Mip[static_cast<std::size_t>(g)];
        // The exponent matters only for the Freundlich isotherm, so a group with another isotherm
        // may leave it at 0.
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
