#pragma once
// The three task dialogs of error reporting. Their texts are French, as the program has always
// shown them.

#include <QString>

class QWidget;

namespace nimbel::gui {

// "Erreur", text + " !", one OK button; 1. Shows nothing for "PasDeMessage".
int ErrorDialog(const QString& text, QWidget* owner = nullptr);

// "Erreur", text + " !", with "Plus d'informations"; 1 for "Continuer" (the default), 3 for
// "Forcer l'arrêt de l'application". Shows nothing and gives 1 for "PasDeMessage".
int ErrorOrQuitDialog(const QString& text, QWidget* owner = nullptr);

// "Confirmation", text + " ?", "Oui" / "Non" with "Non" the default; 6 or 7.
int YesNoDialog(const QString& text, QWidget* owner = nullptr);

} // namespace nimbel::gui
