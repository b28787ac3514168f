#include "core/micro/mip_input_check.h"

#include "core/micro/mip_parameters.h"

namespace nimbel::micro {

QString MipInputProblem(const MipParameters& p, int langue)
{
    const bool en = langue == 1;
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
