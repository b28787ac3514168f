#include "core/calc/verdict.h"

namespace nimbel::calc {

namespace {

// English, French.
const char* const kCombined[]
    = { "Combined sewer overflow suggested", "Filtre vertical planté de roseau suggéré pour ce projet" };
const char* const kStormwater[]
    = { "Stormwater wetland suggested", "Filtre vertical planté de roseau suggéré pour ce projet" };
const char* const kSafe[]
    = { "A system can be safely implemented", "Une installation peut être envisagée sans problèmes" };
const char* const kFurther[] = { "Further feasability studies are needed",
    "Un diagnostic complet du site(qualitatif,quantitatif) doit être réalisé avant de pouvoir "
    "dimensionner l'ouvrage." };
const char* const kNone[] = { "Reed planted vertical filter not suggested",
    "Pas de solution de traitement par filtre vertical planté de roseaux" };

QString In(const char* const (&text)[2], int langue)
{
    return QString::fromUtf8(text[langue == 1 ? 0 : 1]);
}

} // namespace

Verdict VerdictSentences(
    int langue, bool solutionFound, int wetlandType, double areaFound, double availableLand)
{
    if (!solutionFound)
        return { In(kNone, langue), QString() };
    return { In(wetlandType == 1 ? kCombined : kStormwater, langue),
        In(areaFound / availableLand <= 0.9 ? kSafe : kFurther, langue) };
}

} // namespace nimbel::calc
