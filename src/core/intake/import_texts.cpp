/*
 * Holds the wording of the import's messages in one constant table and looks a message up by using
 * its enumerator as the row index. Since the lookup compares nothing at run time, two compile-time
 * checks stand in for it: one on the number of rows, one on their order. The texts come back with
 * their %1, %2 markers still in place, for the caller to fill.
 */
#include "core/intake/import_texts.h"

#include "core/bilingual.h"

#include <iterator>

namespace nimbel::intake {

namespace {

// A text with the ImportText it stands for, so that the order of the table can be checked.
struct Row {
    // Read only by the compile-time order check; the lookup goes by position and never consults
    // it.
    ImportText id;
    // Both languages must use the same markers for the same values, because the caller fills them
    // without knowing which wording was chosen.
    Bilingual text;
};

// In the order of ImportText.
constexpr Row kRows[] = {
    { ImportText::InProgress, { "IMPORT IN PROGRESS", "IMPORTATION EN COURS" } },
    { ImportText::CellFault, { "Cell %1: %2", "Cellule %1 : %2" } },
    { ImportText::NotANumber, { "'%1' is not a number", "'%1' n'est pas un nombre" } },
    { ImportText::NotADate,
        { "'%1' is not a date written day, month, year with four digits, or year-month-day (2023-01-31)",
            "'%1' n'est pas une date écrite jour, mois, année sur quatre chiffres, ou année-mois-jour "
            "(2023-01-31)" } },
    { ImportText::NumberNotADate, { "the number %1 is not a date", "le nombre %1 n'est pas une date" } },
    { ImportText::NumberNotATime,
        { "the number %1 is not a time of day", "le nombre %1 n'est pas une heure de la journée" } },
    { ImportText::BooleanNotADateOrTime,
        { "a true/false value is neither a date nor a time",
            "une valeur vrai/faux n'est ni une date ni une heure" } },
    { ImportText::ErrorValue,
        { "the cell holds the error value %1", "la cellule contient la valeur d'erreur %1" } },
    { ImportText::DateMissing, { "the date is missing", "la date est absente" } },
    { ImportText::TimeMissing, { "the time is missing", "l'heure est absente" } },
    { ImportText::HourBeforeMarker,
        { "the hour '%1' before the AM/PM marker is not a number",
            "l'heure '%1' devant l'indication AM/PM n'est pas un nombre" } },
    { ImportText::TimeTooLong,
        { "the time '%1' is longer than %2 characters", "l'heure '%1' dépasse %2 caractères" } },
    { ImportText::FieldRefused,
        { "the value cannot be stored (%1)", "la valeur ne peut pas être enregistrée (%1)" } },
    { ImportText::NotAWorkbook,
        { "The file %1 is not an Excel workbook (.xlsx).",
            "Le fichier %1 n'est pas un classeur Excel (.xlsx)." } },
    { ImportText::NoWorksheet,
        { "The workbook %1 has no worksheet.", "Le classeur %1 ne contient aucune feuille de calcul." } },
    { ImportText::TooLarge,
        { "The workbook %1 expands beyond %2 MB once decompressed: it is not read.",
            "Le classeur %1 dépasse %2 Mo une fois décompressé : il n'est pas lu." } },
    { ImportText::Damaged,
        { "The workbook %1 is damaged (%2: %3).", "Le classeur %1 est endommagé (%2 : %3)." } },
    { ImportText::FileMissing, { "The file %1 does not exist.", "Le fichier %1 n'existe pas." } },
    { ImportText::BadMapping,
        { "The column mapping '%1' is not of the form FIELD=column letters.",
            "La correspondance de colonne '%1' n'est pas de la forme CHAMP=lettres de colonne." } },
    { ImportText::UnknownField, { "The table has no field %1.", "La table n'a pas de champ %1." } },
    { ImportText::BadFirstRow,
        { "The first data row %1 is not a worksheet row.",
            "La première ligne de données %1 n'est pas une ligne de la feuille." } },
    { ImportText::NotATime,
        { "'%1' is not a time of day (hh:mm:ss)", "'%1' n'est pas une heure de la journée (hh:mm:ss)" } },
    { ImportText::StoredNotANumber,
        { "the stored value '%1' is not a number as a workbook writes one (no grouping, '.' as decimal "
          "mark): the file is damaged",
            "la valeur enregistrée '%1' n'est pas un nombre écrit comme un classeur l'écrit (sans séparateur "
            "de milliers, '.' comme séparateur décimal) : le fichier est endommagé" } },
    { ImportText::Negative,
        { "the value %1 is negative; an inflow or a concentration cannot be",
            "la valeur %1 est négative ; un débit ou une concentration ne peut pas l'être" } },
    { ImportText::NoDataRow,
        { "The workbook %1: no data row found from row %2. The series imported before is kept.",
            "Le classeur %1 : aucune ligne de données trouvée à partir de la ligne %2. La série importée "
            "auparavant est conservée." } },
    { ImportText::RepeatedMoment,
        { "Row %1 repeats the date and time of row %2 (%3 %4)",
            "La ligne %1 reprend la date et l'heure de la ligne %2 (%3 %4)" } },
};

// The count is taken from RepeatedMoment, so that enumerator has to stay the last one:
// RepeatedMoment is 25, hence 26 rows. A new text goes before it in both the enum and the table,
// or this line must name the new last enumerator.
static_assert(
    std::size(kRows) == static_cast<std::size_t>(ImportText::RepeatedMoment) + 1, "one row per text");

// Compares each row's id with its own index. If the rows of CellFault (1) and NotANumber (2) were
// swapped, index 1 would hold id 2 and the result would be false. The count check alone would miss
// this, as the number of rows would not change.
constexpr bool InOrder()
{
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        if (static_cast<std::size_t>(kRows[i].id) != i)
            return false;
    return true;
}
// Evaluated by the compiler, so a misplaced row stops the build instead of showing users the wrong
// message.
static_assert(InOrder(), "the texts follow the order of ImportText");

} // namespace

QString Text(ImportText text, Language langue)
{
    // There is no bounds check: the index is valid for the declared enumerators thanks to the two
    // assertions above, but not for an integer cast to ImportText.
    return kRows[static_cast<std::size_t>(text)].text.in(langue);
}

} // namespace nimbel::intake
