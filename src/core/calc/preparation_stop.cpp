/*
 * Turns the reason a series preparation stopped into a title and a message in the user's language.
 * The texts are constant pairs whose markers are filled from PreparationFacts, and
 * PreparationStopText adds a hint or the length of the series where the remedy depends on the
 * mode, the network or the days held. CountWholeDays fills the day facts from the daily table, so
 * it has to run before a text that relies on them. OverflowThresholdProblem stands apart: it
 * judges an entered parameter, not a stopped preparation.
 */
#include "core/calc/preparation_stop.h"

#include "core/app/program_format.h"
#include "core/bilingual.h"
#include "core/store/table.h"
#include "core/store/table_order.h"

namespace nimbel::calc {

namespace {

// Title for a missing data file alone; the other stops share kTitle.
const Bilingual kDataFileTitle { "DATA FILE", "FICHIER" };
const Bilingual kTitle { "SERIES PREPARATION", "PRÉPARATION DE LA SÉRIE" };
// Both languages must carry the same markers, since one chain of arg() calls fills whichever text
// was picked.
const Bilingual kNoDataFile {
    "Data file not found: %1. Choose another region or imperviousness coefficient, or "
    "put the reference series "
    "there.",
    "Fichier de données inexistant : %1. Choisissez une autre région ou un autre coefficient "
    "d'imperméabilisation, ou placez-y la série de référence."
};
// After the reading's own words, which name the file, the line and what is wrong with it.
const Bilingual kBadFile { "%1 Replace the file with the one shipped with the program.",
    "%1 Remplacez le fichier par celui livré avec le programme." };
// Own-dataset wording of an empty series; an applicability test has no import to repeat and gets
// kEmptyReference.
const Bilingual kEmptyImport {
    "The imported series is empty: IMPORT.DBF holds no row. Import the workbook again, checking \"First row "
    "containing data\" and the column letters of the import page.",
    "La série importée est vide : IMPORT.DBF ne contient aucune ligne. Importez de nouveau le classeur en "
    "vérifiant « Première ligne contenant des données » et les lettres des colonnes de la page d'importation."
};
const Bilingual kEmptyReference { "The reference series %1 holds no data line. Replace the file with the one "
                                  "shipped with the program.",
    "La série de référence %1 ne contient aucune ligne de données. Remplacez le fichier par celui livré avec "
    "le programme." };
const Bilingual kReferenceLeft {
    "IMPORT.DBF holds the reference series %1, which an applicability test loaded for its own run, not a "
    "series of yours: an own-dataset study does not run on it. Import your workbook again.",
    "IMPORT.DBF contient la série de référence %1, chargée par un test de faisabilité pour son propre "
    "calcul, et non une série à vous : une étude sur données propres ne la prend pas. Importez de nouveau "
    "votre classeur."
};
// Names no remedy, as that depends on the mode: kNoLoadOD or kNoLoadAT is appended.
const Bilingual kNoLoad {
    "The series preparation stopped at the most loaded 5 days: no whole day of the series carries an NH4-N "
    "load (its inflow or its NH4-N concentration is 0 throughout).",
    "La préparation de la série s'est arrêtée aux 5 jours les plus chargés : aucun jour entier de la série "
    "ne porte de charge en N-NH4 (son débit ou sa concentration en N-NH4 est partout nul)."
};
// The hints start with a blank because they are joined straight onto the full stop of the sentence
// before.
const Bilingual kNoLoadOD {
    " Check the inflow and NH4-N column letters of the import page, and those columns in "
    "the workbook.",
    " Vérifiez les lettres des colonnes du débit et du N-NH4 sur la page d'importation, et ces colonnes dans "
    "le classeur."
};
const Bilingual kNoLoadAT { " Check the catchment area (ha) and the population equivalent.",
    " Vérifiez la surface totale (ha) et la population raccordée." };
// The markers take facts.from and facts.to; WholeDaysText follows to show how long the series
// really is.
const Bilingual kNoYear {
    "The series preparation stopped at the year window: no year-long window holds the most loaded 5 days "
    "from %1, as the daily totals of the series end before %2. Import a series of at least 5 whole days "
    "(its first and last days are partial and do not count).",
    "La préparation de la série s'est arrêtée à la fenêtre d'un an : aucune fenêtre d'un an ne contient les "
    "5 "
    "jours les plus chargés à partir du %1, car les totaux journaliers de la série s'arrêtent avant le %2. "
    "Importez une série d'au moins 5 jours entiers (ses premier et dernier jours sont partiels et ne "
    "comptent pas)."
};
const Bilingual kWholeDays { " The series holds %1 whole days, from %2 to %3.",
    " La série compte %1 jours entiers, du %2 au %3." };
const Bilingual kOneWholeDay { " The series holds 1 whole day, %1.",
    " La série compte 1 jour entier, le %1." };
// Replaces kNoLoad when no whole day was counted: of two calendar days both are partial, so none
// is left to weigh.
const Bilingual kNoWholeDay {
    "The series preparation stopped at the most loaded 5 days: the series holds no whole day, as it "
    "covers two calendar days at most (its first and last days are partial and do not count). Import a "
    "series of at least 5 whole days.",
    "La préparation de la série s'est arrêtée aux 5 jours les plus chargés : la série ne compte aucun jour "
    "entier, car elle couvre deux jours calendaires au plus (ses premier et dernier jours sont partiels et "
    "ne comptent pas). Importez une série d'au moins 5 jours entiers."
};
const Bilingual kNoDry {
    "The series preparation stopped at the dry period: the selected year, from %1 to %2, has no dry day "
    "(a day without any inflow) before its last wet day, so the simulation has no dry spell to start from.",
    "La préparation de la série s'est arrêtée à la période sèche : l'année retenue, du %1 au %2, n'a aucun "
    "jour sec (un jour sans aucun débit) avant son dernier jour de pluie, si bien que la simulation n'a pas "
    "de période sèche d'où partir."
};
const Bilingual kNoDryCS {
    " With a combined sewer overflow, the network overflows at every step while \"Overflow occurs above\" "
    "is below the wastewater flow: raise that threshold (m3/h).",
    " Avec une surverse de réseau unitaire, le réseau déverse à chaque pas de temps tant que le « Seuil de "
    "surverse » est inférieur au débit des eaux usées : relevez ce seuil (m3/h)."
};
const Bilingual kNoDrySS { " The reference series has no dry day in that year: choose another region or "
                           "imperviousness coefficient.",
    " La série de référence n'a aucun jour sec cette année-là : choisissez une autre région ou un autre "
    "coefficient d'imperméabilisation." };
const Bilingual kNoDryOD { " Check the inflow column of the workbook: a step without flow must read 0.",
    " Vérifiez la colonne du débit du classeur : un pas de temps sans débit doit valoir 0." };
const Bilingual kOverflowZero {
    "Overflow occurs above: enter the flow above which the combined sewer overflows (m3/h, above 0). With "
    "0 the network overflows at every step, which is not a combined sewer overflow.",
    "Seuil de surverse : saisissez le débit au-dessus duquel le réseau unitaire déverse (m3/h, supérieur à "
    "0). Avec 0, le réseau déverse à chaque pas de temps, ce qui n'est pas une surverse de réseau unitaire."
};

QString Day(const QDate& date)
{
    return app::ProgramFormat::Program().DateToStr(date);
}

// How long the series is in whole days, for a series too short to be sized on.
QString WholeDaysText(const PreparationFacts& facts, Language langue)
{
    // A single whole day is both first and last, so one date is enough.
    if (facts.wholeDays == 1)
        return kOneWholeDay.in(langue).arg(Day(facts.firstWholeDay));
    // The count fills %1 first; the two-argument arg() then fills the remaining %2 and %3
    // together.
    return kWholeDays.in(langue).arg(facts.wholeDays).arg(Day(facts.firstWholeDay), Day(facts.lastWholeDay));
}

} // namespace

QString PreparationStopTitle(PreparationStop stop, Language langue)
{
    return (stop == PreparationStop::NoDataFile ? kDataFileTitle : kTitle).in(langue);
}

QString PreparationStopText(PreparationStop stop, const PreparationFacts& facts, Language langue)
{
    // Any mode other than the applicability test gets the own-dataset wording below.
    const bool at = facts.mode == StudyMode::ApplicabilityTest;
    switch (stop) {
    // Not a stop: it leaves the switch for the empty text at the end.
    case PreparationStop::None:
        break;
    case PreparationStop::NoDataFile:
        return kNoDataFile.in(langue).arg(facts.file);
    case PreparationStop::BadReferenceFile:
        return kBadFile.in(langue).arg(facts.detail);
    case PreparationStop::EmptySeries:
        return at ? kEmptyReference.in(langue).arg(facts.file) : kEmptyImport.in(langue);
    case PreparationStop::ReferenceSeries:
        return kReferenceLeft.in(langue).arg(facts.file);
    case PreparationStop::NoLoadedWindow:
        // A series without a whole day has no day to carry a load: that is what to change.
        if (facts.wholeDays <= 0)
            return kNoWholeDay.in(langue);
        return kNoLoad.in(langue) + (at ? kNoLoadAT : kNoLoadOD).in(langue);
    case PreparationStop::NoYearWindow:
        // The dates go in before the whole-days sentence is added: that sentence has its own %1
        // and %2, which arg() on the joined text would fill with the wrong values.
        return kNoYear.in(langue).arg(Day(facts.from), Day(facts.to)) + WholeDaysText(facts, langue);
    case PreparationStop::NoDryPeriod: {
        // The mode is tested before the network: an own-dataset study is sent to its workbook even
        // on a combined sewer, and the threshold hint is kept for applicability tests on CS.
        const Bilingual& hint = !at ? kNoDryOD : facts.network == NetworkKind::CS ? kNoDryCS : kNoDrySS;
        return kNoDry.in(langue).arg(Day(facts.from), Day(facts.to)) + hint.in(langue);
    }
    }
    return {};
}

// An empty result means there is nothing to object to. The threshold is checked just for an
// applicability test on a CS network: there 0 or -5 gives the message and 1 passes, while
// elsewhere 0 passes too.
QString OverflowThresholdProblem(StudyMode mode, NetworkKind network, int Flow_ret, Language langue)
{
    if (mode != StudyMode::ApplicabilityTest || network != NetworkKind::CS || Flow_ret > 0)
        return {};
    return kOverflowZero.in(langue);
}

// Takes one row of the daily table as one whole day. The dates come from the two ends of the "PK"
// order, so that order has to follow DATEMES; otherwise First and Last could land on days in the
// middle of the series.
void CountWholeDays(store::Table& mesJour, PreparationFacts& facts)
{
    const store::TableOrder order(mesJour, QStringLiteral("PK"));
    facts.wholeDays = static_cast<int>(mesJour.RecordCount());
    // With no rows there is no record to read a date from, so the dates in facts stay as they
    // were.
    if (facts.wholeDays == 0)
        return;
    mesJour.First();
    facts.firstWholeDay = mesJour.AsDate("DATEMES");
    mesJour.Last();
    facts.lastWholeDay = mesJour.AsDate("DATEMES");
}

} // namespace nimbel::calc
