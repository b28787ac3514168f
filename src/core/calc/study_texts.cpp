/*
 * Serves the bilingual messages of a study from one constant table. A StudyText value is the row
 * number, so the enum in the header and the rows here must keep the same order. WetlandTypeText
 * picks a row from the network kind and goes through StudyTextIn like the other messages.
 */
#include "core/calc/study_texts.h"

#include "core/bilingual.h"

#include <iterator>

namespace nimbel::calc {

namespace {

// In the order of StudyText.
constexpr Bilingual kTexts[] = {
    { "WARNING", "ATTENTION" },
    { "You must fill in the minimum number of divisions or the precision",
        "Vous devez saisir soit un nombre de divisions soit la précision" },
    { "Operation canceled!", "Operation annulée!" },
    { "DATA FOUND", "DONNEES TROUVEES" },
    { "Data already exists in database. Do you want to make a new import?",
        "Des données ont déjà été importées. Voulez-vous continuer avec ce jeu de données?" },
    { "REGION", "REGION" },
    { "This region does not exist", "Cette région n'existe pas" },
    { "CALCULATION IN PROGRESS", "CALCUL EN COURS" },
    { "The available land area is insufficient to detain the design load",
        "La surface disponible est insuffisante pour traiter le volume choisi" },
    { "The step between filter areas must be at least 1 m2: enter a precision above 0, or fewer divisions "
      "for this "
      "range of areas",
        "Le pas entre les surfaces de filtre doit être d'au moins 1 m2 : saisissez une précision supérieure "
        "à 0, ou "
        "moins de divisions pour cette plage de surfaces" },
    { "Separate sewer outlet", "Un rejet de réseau pluvial strict" },
    { "Combined sewer overflow", "Une surverse de réseau unitaire (DO)" },
    { "The data folder holds an imported series (IMPORT.DBF: %1 rows, from %2 to %3). The applicability "
      "test replaces it with the reference series of the region, which is not kept afterwards. Do you want "
      "to replace the imported series?",
        "Le dossier de données contient une série importée (IMPORT.DBF : %1 lignes, du %2 au %3). Le test de "
        "faisabilité la remplace par la série de référence de la région, qui n'est pas conservée ensuite. "
        "Voulez-vous remplacer la série importée ?" },
};

// Stops the build when a row is missing or extra: ReplaceText is the last enumerator, number 12,
// so 13 rows are required. Two swapped rows go unnoticed, and an enumerator added after
// ReplaceText has to be named here instead.
static_assert(std::size(kTexts) == static_cast<std::size_t>(StudyText::ReplaceText) + 1, "one row per text");

} // namespace

QString StudyTextIn(StudyText text, Language langue)
{
    // There is no range check, so `text` must be a declared enumerator. ReplaceText comes back
    // with %1 to %3 still in it, for the caller to fill.
    return kTexts[static_cast<std::size_t>(text)].in(langue);
}

QString WetlandTypeText(NetworkKind network, Language langue)
{
    // Any kind other than CS reads as the separate sewer outlet.
    return StudyTextIn(network == NetworkKind::CS ? StudyText::Combined : StudyText::Separate, langue);
}

} // namespace nimbel::calc
