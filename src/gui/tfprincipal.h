#pragma once
// The home page: opens the data folder, offers the two ways in, switches the language, and owns
// the exit action that every page's "Exit" tile runs.

#include "core/language.h"
#include "core/study_mode.h"

#include <QWidget>

class QLabel;

namespace nimbel::gui {

class TMetroTile;

class TFPrincipal : public QWidget {
    Q_OBJECT
public:
    explicit TFPrincipal(QWidget* parent = nullptr);
    ~TFPrincipal() override;

    // The home page of the running program, for the pages' "Exit" tiles.
    static TFPrincipal* Instance();

    QLabel* P_Titre;
    QLabel* P_Mention;
    TMetroTile* AMT_OwnDataset;
    TMetroTile* AMT_ApplicationTest;
    TMetroTile* AMT_English;
    TMetroTile* AMT_French;
    TMetroTile* AMT_Fermer;

    // Asks "Do you want to exit the program ?"; on yes every window is asked to close. Closing
    // the home window from the window manager (Alt+F4) asks the same.
    void Act_AppFermer();
    // Sets the language and every text.
    void SetLanguage(Language langue);
    // A language tile: the language is set, stored in the settings at once, and the focus goes
    // to the first way in.
    void ChooseLanguage(Language langue);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FirstActivation();
    void ApplyTexts();
    void OpenDataFolder();
    void OpenParameterPage(StudyMode mode);
    bool AskToExit();

    bool activated_ = false;
    bool exiting_ = false; // the exit question was answered yes
};

// Ctrl+Tab moves a tabbed page control on to its next page, from wherever the focus is inside it.
class CtrlTabHook : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace nimbel::gui
