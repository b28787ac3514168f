/*
 * Turns the result of an applicability test into sentences in either language and into a
 * language-independent code for the limit that set the area. The sentence templates carry numbered
 * placeholders, filled with figures from the study record. Without a solution, the verdict keeps
 * only its first sentence and the area text is empty.
 */
#include "core/calc/verdict.h"

#include "core/app/program_format.h"
#include "core/bilingual.h"

namespace nimbel::calc {

namespace {

// The French wording is the same for both network kinds; only the English one tells them apart.
const Bilingual kCombined { "Combined sewer overflow suggested",
    "Filtre vertical planté de roseau suggéré pour ce projet" };
const Bilingual kStormwater { "Stormwater wetland suggested",
    "Filtre vertical planté de roseau suggéré pour ce projet" };
const Bilingual kSafe { "A system can be safely implemented",
    "Une installation peut être envisagée sans problèmes" };
const Bilingual kFurther { "Further feasability studies are needed",
    "Un diagnostic complet du site(qualitatif,quantitatif) doit être réalisé avant de pouvoir "
    "dimensionner l'ouvrage." };
const Bilingual kNoFilter { "Reed planted vertical filter not suggested",
    "Pas de solution de traitement par filtre vertical planté de roseaux" };

const Bilingual kAreaFound { "Area found: %1 m2", "Surface trouvée : %1 m2" };
const Bilingual kWithMaterial { " with %1", " avec %1" };
const Bilingual kByDesignVolume {
    " The design volume sets it: A_min = V_design / (por_F x hn + h_max) = %1 / (%2 x %3 + %4) m2, "
    "and the thresholds are met there already.",
    " Le volume à traiter la fixe : A_min = V_design / (por_F x hn + h_max) = %1 / (%2 x %3 + %4) m2, "
    "et les seuils y sont déjà respectés."
};
const Bilingual kByNH4 { " The NH4-N threshold (%1 mg/L) sets it, above A_min = %2 m2.",
    " Le seuil en N-NH4 (%1 mg/L) la fixe, au-dessus de A_min = %2 m2." };

} // namespace

Verdict VerdictSentences(
    Language langue, bool solutionFound, NetworkKind network, double areaFound, double availableLand)
{
    if (!solutionFound)
        return { kNoFilter.in(langue), QString() };
    // 450 m2 on 500 m2 of land gives 0.9 and still counts as safe; 460 m2 gives 0.92 and asks for
    // further studies. With no land the quotient is infinite or NaN, the comparison fails, and the
    // cautious sentence is chosen.
    return { (network == NetworkKind::CS ? kCombined : kStormwater).in(langue),
        (areaFound / availableLand <= 0.9 ? kSafe : kFurther).in(langue) };
}

QString VerdictAreaText(const StudyRecord& r, Language langue)
{
    if (!r.SolutionFound)
        return {};
    const app::ProgramFormat format = app::ProgramFormat::Program();
    const auto number = [&format](double value, int decimals) { return format.FormatFixed(value, decimals); };
    QString text = kAreaFound.in(langue).arg(number(r.AreaFound, 2));
    // Material code 0 leaves the phrase out. A material without a name is shown by its code, so
    // code 7 reads " with 7".
    if (r.MaterialFound != 0) {
        text += kWithMaterial.in(langue).arg(
            r.MaterialFoundName.isEmpty() ? QString::number(r.MaterialFound) : r.MaterialFoundName);
    }
    text += QLatin1Char('.');
    // The full stop is already written, so the added sentences start with a space. Any other limit
    // adds nothing.
    if (r.governing == engine::GoverningLimit::DesignVolume) {
        // The arguments follow the order of the formula: with V_design 100, por_F 0.4, hn 1 and
        // h_max 0.6, the sentence shows 100 / (0.4 x 1 + 0.6), which is 100 m2.
        text += kByDesignVolume.in(langue).arg(number(r.parameters.V_design, 2), number(r.constants.por_F, 2),
            number(r.constants.hn, 3), number(r.constants.h_max, 2));
    } else if (r.governing == engine::GoverningLimit::NH4Threshold) {
        text += kByNH4.in(langue).arg(number(r.T_NH4, 1), number(r.A_min, 2));
    }
    return text;
}

QString GoverningLimitKey(engine::GoverningLimit limit)
{
    // These codes stay the same in both languages; None leaves the switch and gives an empty
    // string.
    switch (limit) {
    case engine::GoverningLimit::None:
        break;
    case engine::GoverningLimit::DesignVolume:
        return QStringLiteral("design_volume");
    case engine::GoverningLimit::NH4Threshold:
        return QStringLiteral("TKN");
    }
    return {};
}

} // namespace nimbel::calc
