#pragma once
// The three task dialogs of error reporting, in the program's language `langue`.
// Each lays out its buttons by their own text, so that no caption is cut, and ends
// its text with one mark only (a message that already ends a sentence gets none).

#include "core/language.h"

#include <QString>

class QWidget;

namespace nimbel::gui {

// "Error" / "Erreur", text + " !", one OK button; 1. Shows nothing for "PasDeMessage".
int ErrorDialog(const QString& text, Language langue, QWidget* owner = nullptr);

// "Error" / "Erreur", text + " !", with "More information" / "Plus d'informations"; 1 for
// "Continue" / "Continuer" (the default, and Esc), 3 for "Force the program to quit" / "Forcer
// l'arrêt de l'application". Shows nothing and gives 1 for "PasDeMessage".
int ErrorOrQuitDialog(const QString& text, Language langue, QWidget* owner = nullptr);

// "Confirmation", text + " ?", "Yes" / "Oui" and "No" / "Non" with "No" the default; 6 or 7.
int YesNoDialog(const QString& text, Language langue, QWidget* owner = nullptr);

} // namespace nimbel::gui
