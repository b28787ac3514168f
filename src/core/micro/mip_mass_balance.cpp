/*
 * Turns the masses of a run into a balance error in percent and words it for the results page. The
 * warning and the figures line both take the error from ErrorPercent, so they cannot disagree on
 * it.
 */
#include "core/micro/mip_mass_balance.h"

#include "core/app/program_format.h"

#include <cmath>

namespace nimbel::micro {

std::optional<double> MipMassBalance::ErrorPercent() const
{
    if (In == 0)
        return std::nullopt;
    // Negative when mass is missing, positive when there is too much: with 10 g in, 6 g out, 3 g
    // more held and 0.9 g biodegraded, the error is -0.1 / 10 x 100 = -1 %.
    return (Out + StoredChange + Biodegraded - In) / In * 100;
}

QString MipMassBalanceWarning(int n, const MipMassBalance& balance, Language langue)
{
    const std::optional<double> error = balance.ErrorPercent();
    // An error exactly at the bound gives no warning.
    if (!error || std::fabs(*error) <= MipBalanceWarningPercent)
        return QString();
    const QString x = app::ProgramFormat::Program().FormatFixed(*error, 2);
    return langue == Language::English
        ? QStringLiteral(
            "Micropollutant %1: The model's mass balance is off by %2 %: read the outlet figures "
            "with care.")
              .arg(n)
              .arg(x)
        : QStringLiteral(
            "Micropolluant %1 : Le bilan de masse du modèle s'écarte de %2 % : lisez les valeurs "
            "en sortie avec prudence.")
              .arg(n)
              .arg(x);
}

QString MipMassBalanceText(int n, const QString& name, const MipMassBalance& balance, Language langue)
{
    const app::ProgramFormat f = app::ProgramFormat::Program();
    const auto g = [&](double v) { return f.FormatFixed(v, 6); };
    const std::optional<double> error = balance.ErrorPercent();
    const QString e = error ? f.FormatFixed(*error, 2) + QStringLiteral(" %") : QStringLiteral("-");
    // The texts are filled in by a single arg call, so a micropollutant name that itself contains
    // something like %3 is left as typed.
    return (langue == Language::English
            ? QStringLiteral("%1 : %2 - mass balance over the year: in %3 g, out %4 g, change of "
                             "mass held %5 g, biodegraded %6 g, error %7")
            : QStringLiteral("%1 : %2 - bilan de masse sur l'année : entrée %3 g, sortie %4 g, "
                             "variation de la masse retenue %5 g, biodégradée %6 g, écart %7"))
        .arg(QString::number(n), name, g(balance.In), g(balance.Out), g(balance.StoredChange),
            g(balance.Biodegraded), e);
}

} // namespace nimbel::micro
