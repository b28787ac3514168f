/*
 * Pairs each caption's English text, given first, with its French text, given second. The
 * constants are inline, so the files that include them share one object for each caption, and
 * constexpr, so their texts are fixed when the program is built.
 */
#pragma once
// The captions of the project parameters, shared by the parameter page and the report's page of
// the user's inputs, so that both name a field alike.

#include "gui/page_texts.h"

namespace nimbel::gui::captions {

inline constexpr Bilingual kWetland { "Wetland will receive", "Le filtre traitera" };
inline constexpr Bilingual kOwnParameters { "Your parameters", "Vos paramètres" };
inline constexpr Bilingual kRegion { "Region", "Région climatique" };
inline constexpr Bilingual kLand { "Available land", "Surface disponible" };
// The French text is the more exact one: the ratio is that of the orifices' flows, top over
// bottom.
inline constexpr Bilingual kOrifice { "Top to bottom orifice ratio", "Ratio des débits orifices haut/bas" };
// The two texts are not translations of each other: the French heading speaks of the combined
// sewer network, so neither can be derived from the other.
inline constexpr Bilingual kPopulationGroup { "Population", "Caractéristiques du réseau unitaire" };
// The French caption carries its unit, EH and not PE, in the text itself.
inline constexpr Bilingual kPopulation { "Population equivalent",
    "Population raccordée en équivalent habitant (unité EH et pas PE)" };
inline constexpr Bilingual kOverflow { "Overflow occurs above", "Seuil de surverse" };
inline constexpr Bilingual kCatchment { "Catchment", "Caractéristique du bassin versant pluvial" };
inline constexpr Bilingual kCatchmentArea { "Catchment area", "Surface totale" };
inline constexpr Bilingual kLandUse { "Land use", "Ocupation des sols" };
inline constexpr Bilingual kImperviousness { "Imperviousness coefficient",
    "Coefficient d'imperméabilisation" };
inline constexpr Bilingual kThresholds { "Legislative thresholds", "Objectifs épuratoire et hydraulique" };
inline constexpr Bilingual kCod { "COD threshold", "Concentration du rejet en DCO du rejet" };
inline constexpr Bilingual kNh4 { "NH4-N threshold", "Concentration du rejet en N-NH4+" };
inline constexpr Bilingual kTss { "TSS threshold", "Concentration du rejet en TSS" };
inline constexpr Bilingual kNo3 { "NO3-N threshold", "Concentration du rejet en N-NO3" };
inline constexpr Bilingual kRelease { "Acceptable release rate into water",
    "Débit de rejet acceptable dans l'eau" };
inline constexpr Bilingual kVolume { "Volume to be treated", "Volume à traiter" };

} // namespace nimbel::gui::captions
