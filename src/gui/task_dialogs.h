#pragma once
// The three task dialogs of error reporting, in the program's language `langue`.
// Each lays out its buttons by their own text, so that no caption is cut, and ends
// its text with one mark only (a message that already ends a sentence gets none).

#include "core/language.h"

#include <QString>

class QWidget;

namespace nimbel::gui {

// The answer of ErrorOrQuitDialog.
enum class ContinueOrQuit { Continue, Quit };

// The answer of YesNoDialog.
enum class YesOrNo { Yes, No };

// "Error" / "Erreur", text + " !", one OK button. Shows nothing for "PasDeMessage".
void ErrorDialog(const QString& text, Language langue, QWidget* owner = nullptr);

// "Error" / "Erreur", text + " !", with "More information" / "Plus d'informations"; Continue for
// "Continue" / "Continuer" (the default, and Esc), Quit for "Force the program to quit" / "Forcer
// l'arrêt de l'application". Shows nothing and gives Continue for "PasDeMessage".
ContinueOrQuit ErrorOrQuitDialog(const QString& text, Language langue, QWidget* owner = nullptr);

// "Confirmation", text + " ?", "Yes" / "Oui" and "No" / "Non" with "No" the default (and Esc).
YesOrNo YesNoDialog(const QString& text, Language langue, QWidget* owner = nullptr);

} // namespace nimbel::gui
