/*
 * Holds the wording of the report windows and errors as pairs, English first and French second,
 * from which in() picks one by language. Being inline constants, they are single objects shared by
 * the sources that include them. Placeholders are filled after the language is picked, so both
 * texts of a pair must carry the same ones.
 */
#pragma once
// The report system's own words in both languages: its windows' titles,
// status lines, set-up choices and error messages.

#include "gui/page_texts.h"

namespace nimbel::gui::report {

inline const Bilingual kPreviewTitle { "Report preview", "Aperçu de l'état" };
inline const Bilingual kSetupTitle { "Report set-up", "Configuration de l'état" };
inline const Bilingual kStatusTitle { "Report status", "Status de l'état" };
// %p: the page's number.
inline const Bilingual kGeneratingPage { "Generating page %p", "Génération de la page %p" };
// Shown while a printer is fed; the line above serves PDF files. The status window replaces %p
// itself, as arg() only knows numbered markers.
inline const Bilingual kPrintingPage { "Printing page %p", "Impression de la page %p" };
// Also the document name given to the printer, not just text on a window.
inline const Bilingual kPrintTitle { "Printing a report", "Edition d'un état" };
inline const Bilingual kCancel { "Cancel", "Annuler" };
inline const Bilingual kOk { "Ok", "Ok" };
inline const Bilingual kSaveAsPdf { "Save as PDF...", "Enregistrer en PDF..." };
// Qt reads the pattern in the parentheses, so "(*.pdf)" must stay as it is in both languages.
inline const Bilingual kPdfFilter { "PDF document (*.pdf)", "Document PDF (*.pdf)" };

inline const Bilingual kDestination { "Destination", "Destination" };
inline const Bilingual kToPreview { "Preview", "Aperçu" };
inline const Bilingual kToPrinter { "Printer", "Imprimante" };
inline const Bilingual kToFile { "File (PDF)", "Fichier (PDF)" };
inline const Bilingual kPrinterSetup { "Printer set-up...", "Configuration de l'imprimante..." };
inline const Bilingual kCopies { "Copies", "Copies" };
inline const Bilingual kCollate { "Collate", "Assembler" };
inline const Bilingual kDuplex { "Duplex", "Recto verso" };
inline const Bilingual kDuplexNone { "One side", "Recto seul" };
inline const Bilingual kDuplexLong { "Long edge", "Bord long" };
inline const Bilingual kDuplexShort { "Short edge", "Bord court" };
inline const Bilingual kFileName { "File name", "Nom du fichier" };
inline const Bilingual kBrowse { "Browse...", "Parcourir..." };
inline const Bilingual kNoPrinter { "(no printer)", "(aucune imprimante)" };

// %1: a file or folder.
inline const Bilingual kPdfNotWritten {
    "The report could not be written to %1: choose another folder or file name.",
    "Le rapport n'a pas pu être écrit dans %1 : choisissez un autre dossier ou nom de fichier."
};
// %1 stands for the chart's name here, not for a path.
inline const Bilingual kPictureNotSaved {
    "The chart picture %1 could not be saved: check the free space of the "
    "temporary folder.",
    "L'image du graphique %1 n'a pas pu être enregistrée : vérifiez la place libre du dossier temporaire."
};
inline const Bilingual kNoTempName {
    "No temporary file name could be made in %1: check that the folder exists "
    "and can be written.",
    "Aucun nom de fichier temporaire n'a pu être créé dans %1 : vérifiez que le dossier existe et qu'il est "
    "accessible en écriture."
};
// %1 is the name of the report that was looked up.
inline const Bilingual kNoReport { "The report %1 is missing from the report project.",
    "L'état %1 est absent du projet d'états." };
// %1 receives the printer's name when rendering returns a negative result.
inline const Bilingual kPrinterFailed { "The printer %1 did not accept the report: check that it is ready.",
    "L'imprimante %1 n'a pas accepté le rapport : vérifiez qu'elle est prête." };
inline const Bilingual kNoFileName { "Enter the name of the PDF file in \"File name\".",
    "Saisissez le nom du fichier PDF dans \"Nom du fichier\"." };

} // namespace nimbel::gui::report
