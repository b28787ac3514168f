/*
 * Gathers the page's wording as compile-time constants, each a pair with English first and French
 * second. Nothing is computed here; code that shows a text picks one half of the pair. Several
 * texts depend on one another: tooltips explain the captions and choices above them, and messages
 * quote a button by its caption, so a change of wording often has to be made in more than one
 * place. The constants are inline, so the header can be included by several source files.
 */
#pragma once
// The texts of the parameter page: its title, captions of its own, tiles, the questions of its
// work and each field's tooltip (what the field is and its unit). The captions it shares with the
// report are in parameter_captions.h.

#include "gui/page_texts.h"

namespace nimbel::gui::calcul_texts {

// The leading space is part of the title in both languages.
inline constexpr Bilingual kTitleOD { " Own dataset - project parameters",
    " Dimensionnement sur jeu de données - paramétrage" };
inline constexpr Bilingual kTitleAT { " Applicability test - project parameters",
    " Tests de faisabilité - paramétrage" };
inline constexpr Bilingual kDiscretisation { "Discretization of calculations",
    "Discretization of calculations" };
inline constexpr Bilingual kNbDiv { "Number of divisions", "Nombre de divisions" };
inline constexpr Bilingual kPrecision { "Precision", "Precision" };
inline constexpr Bilingual kCustomPer { "Custom percentile", "Percentile des rejets" };
inline constexpr Bilingual kCautionTitle { "CAUTION", "ATTENTION" };
// Adjacent literals are joined with nothing between them, so each piece must keep its trailing
// space. The single comma after the English part separates the languages; without it both would
// become one text.
inline constexpr Bilingual kCautionText {
    "The goal of this program is to give you help with the sizing but doesn't give a unique solution. The "
    "user must "
    "take into account the generated results and the recommendations given by the guide.",
    "Le logiciel a pour but de donner des éléments d'aide au dimensionnement, mais ne fige pas une solution "
    "unique. "
    "L'utilisateur doit intégrer les résultats générés avec les préconisations données dans le guide."
};
inline constexpr Bilingual kSeparate { "Separate sewer outlet", "Un rejet de réseau pluvial strict" };
inline constexpr Bilingual kCombined { "Combined sewer overflow", "Une surverse de réseau unitaire (DO)" };
// Each entry holds both names of one land use, so moving an entry keeps the languages matched but
// changes its index for code that picks by position.
inline constexpr Bilingual kLandUses[]
    = { { "Scattered houses", "Habitat dispersé" }, { "Residential area", "Zone résidentielle" },
          { "Urban area", "Zone urbaine" }, { "Industrial area", "Zone industrielle" },
          { "Commercial area", "Zone commerciale" }, { "Streets/roads", "Voiries/routes" } };
inline constexpr Bilingual kPrevious { "Previous", "Précédent" };
inline constexpr Bilingual kDefault { "Default", "Défaut" };
// kStopped quotes this caption in both languages; change them together.
inline constexpr Bilingual kNext { "Next", "Suivant" };
inline constexpr Bilingual kStopTitle { "CALCULATION IN PROGRESS", "CALCUL EN COURS" };
// The consequence announced here, empty result tables, is the one kStopped confirms afterwards.
inline constexpr Bilingual kStopQuestion {
    "Do you want to stop the calculation? The result tables are then left empty.",
    "Voulez-vous arrêter le calcul ? Les tables de résultats restent alors vides."
};
inline constexpr Bilingual kStopped {
    "Calculation stopped: no result was kept. Press \"Next\" to run it again.",
    "Calcul arrêté : aucun résultat n'a été gardé. Appuyez sur \"Suivant\" pour le relancer."
};

// What each field is and its unit, as its tooltip says.
inline constexpr Bilingual kTipRelease {
    "Acceptable release rate into water: the largest outflow the receiving water may "
    "take (m3/h)",
    "Débit de rejet acceptable dans l'eau : le plus grand débit que le milieu récepteur peut recevoir (m3/h)"
};
// As a scale for this value, 10 mm of runoff over 1 ha is 100 m3.
inline constexpr Bilingual kTipVolume {
    "Volume to be treated: the runoff volume the filter must take in one event (m3)",
    "Volume à traiter : le volume ruisselé que le filtre doit recevoir en un événement (m3)"
};
inline constexpr Bilingual kTipLand { "Available land: the largest surface the filter may cover (m2)",
    "Surface disponible : la plus grande surface que le filtre peut couvrir (m2)" };
// Example: 20 cm2 of top orifices over 80 cm2 of bottom orifices is a ratio of 0.25.
inline constexpr Bilingual kTipOrifice {
    "Top to bottom orifice ratio: area of the top orifices over that of the bottom "
    "orifices (no unit; 0: bottom orifices only)",
    "Ratio des débits orifices haut/bas : surface des orifices hauts sur celle des orifices bas (sans unité "
    "; 0 : "
    "orifices bas seuls)"
};
// The French abbreviations are different words, not translations letter by letter: DCO stands for
// COD here, and MES for TSS further down.
inline constexpr Bilingual kTipCod {
    "COD threshold: the COD concentration the released water may reach (mg/L)",
    "Concentration du rejet en DCO : la concentration en DCO que l'eau rejetée peut atteindre (mg/L)"
};
inline constexpr Bilingual kTipNh4 {
    "NH4-N threshold: the NH4-N concentration the released water may reach (mg/L)",
    "Concentration du rejet en N-NH4+ : la concentration en N-NH4+ que l'eau rejetée peut atteindre (mg/L)"
};
inline constexpr Bilingual kTipTss {
    "TSS threshold: the TSS concentration the released water may reach (mg/L)",
    "Concentration du rejet en MES : la concentration en MES que l'eau rejetée peut atteindre (mg/L)"
};
// Also counted as nitrogen: 1 mg/L of NO3-N is about 4.43 mg/L of NO3, so the "-N" must not be
// dropped from the text.
inline constexpr Bilingual kTipNo3 {
    "NO3-N threshold: the NO3-N concentration the released water may reach (mg/L)",
    "Concentration du rejet en N-NO3 : la concentration en N-NO3 que l'eau rejetée peut atteindre (mg/L)"
};
inline constexpr Bilingual kTipRegion {
    "Region: the climate region whose evapotranspiration and reference series the "
    "study takes (no unit)",
    "Région climatique : la région dont l'évapotranspiration et les séries de référence servent à l'étude "
    "(sans "
    "unité)"
};
// Explains the two choices worded in kSeparate and kCombined, and repeats their French captions,
// so the three texts should stay in step.
inline constexpr Bilingual kTipWetland {
    "Wetland will receive: a separate sewer outlet (storm water only) or a combined "
    "sewer overflow (storm water mixed with wastewater)",
    "Le filtre traitera : un rejet de réseau pluvial strict (eaux pluviales seules) ou une surverse de "
    "réseau "
    "unitaire (eaux pluviales mêlées d'eaux usées)"
};
// The land use comes before the coefficient: it determines which values are offered for the field
// that kTipImperviousness describes.
inline constexpr Bilingual kTipLandUse {
    "Land use of the catchment: it sets the imperviousness coefficients offered (no "
    "unit)",
    "Occupation des sols du bassin versant : elle fixe les coefficients d'imperméabilisation proposés (sans "
    "unité)"
};
// Read together with the catchment area: 40 % of 10 ha means that 4 ha shed their rain.
inline constexpr Bilingual kTipImperviousness {
    "Imperviousness coefficient: the share of the catchment that sheds its "
    "rain (%)",
    "Coefficient d'imperméabilisation : la part du bassin versant qui ruisselle (%)"
};
inline constexpr Bilingual kTipCatchment { "Catchment area: the whole surface drained to the filter (ha)",
    "Surface totale : toute la surface drainée vers le filtre (ha)" };
// Concerns the combined sewer choice only, like the overflow threshold that follows.
inline constexpr Bilingual kTipPopulation {
    "Population equivalent: the population connected to the combined sewer (PE)",
    "Population raccordée au réseau unitaire, en équivalent habitant (EH)"
};
// Zero is excluded here, while in the orifice, division, precision and percentile tooltips 0 has a
// meaning of its own.
inline constexpr Bilingual kTipOverflow {
    "Overflow occurs above: the flow above which the combined sewer overflows to the "
    "filter (m3/h, above 0)",
    "Seuil de surverse : le débit au-dessus duquel le réseau unitaire déverse vers le filtre (m3/h, "
    "supérieur à "
    "0)"
};
// This field and the precision are two ways to give the same step, and the one not used is 0. A
// range of 100 m2 in 4 divisions has steps of 25 m2, the same as a precision of 25.
inline constexpr Bilingual kTipNbDiv {
    "Number of divisions: into how many equal steps the range of filter areas studied "
    "is split (no unit; 0 when a precision is given)",
    "Nombre de divisions : en combien de pas égaux la plage des surfaces de filtre étudiées est partagée "
    "(sans "
    "unité ; 0 quand une précision est donnée)"
};
inline constexpr Bilingual kTipPrecision {
    "Precision: the step between two filter areas studied (m2; 0 when a number of "
    "divisions is given)",
    "Precision : le pas entre deux surfaces de filtre étudiées (m2 ; 0 quand un nombre de divisions est "
    "donné)"
};
// Example: with 90, the value shown is the one that 90 % of the released concentrations do not
// exceed. 100 % is the highest of them and 50 % the median.
inline constexpr Bilingual kTipCustomPer {
    "Custom percentile: the percentile of the released concentrations that the "
    "results show beside 100 % and 50 % (%; 0: none)",
    "Percentile des rejets : le percentile des concentrations rejetées que les résultats montrent à côté de "
    "100 % "
    "et 50 % (% ; 0 : aucun)"
};

} // namespace nimbel::gui::calcul_texts
