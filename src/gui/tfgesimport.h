#pragma once
// The import page: a workbook, its first data row, the letters of its seven columns and the unit
// of its inflow; "Next" reads it into IMPORT.DBF off the GUI thread and answers OK, "Previous"
// answers cancel. A file that is missing or does not read is said, and the page stays as typed.

#include "gui/work_page.h"

#include <functional>

class QComboBox;
class QFileDialog;
class QLabel;
class QPushButton;
class QSpinBox;

namespace nimbel::gui {

class TMetroTile;
class TTextEdit;

class TFGesImport : public WorkPage {
    Q_OBJECT
public:
    explicit TFGesImport(QWidget* owner = nullptr);

    QLabel* P_Titre;
    TTextEdit* ES_Fichier;
    QPushButton* B_Fichier;
    QSpinBox* SE_Firstline;
    TTextEdit* ES_ColDatemes;
    TTextEdit* ES_ColTimemes;
    TTextEdit* ES_ColInflow;
    QComboBox* CB_InflowUnit; // m3 per time step, m3/h, l/s (the settings' "Inflow_unit")
    QLabel* L_Inflow; // the inflow column's label, naming the unit chosen
    TTextEdit* ES_ColCOD;
    TTextEdit* ES_ColTKN;
    TTextEdit* ES_ColTSS;
    TTextEdit* ES_ColNO3;
    TMetroTile* AMT_Fermer;
    TMetroTile* AMT_Prev;
    TMetroTile* AMT_Next;

    // The "..." button: a file dialog that opens in the folder of the workbook typed, or else of
    // the last workbook chosen or imported (kept in the settings).
    void ChooseFile();
    // Shows the file dialog of ChooseFile; true when a file was chosen.
    std::function<bool(QFileDialog& dialog)> OpenFileDialog;
    void NextClick();

private:
    void ShowInflowUnit();
    QString StartFolder() const;
    void KeepFolder(const QString& file);

    QWidget* entries_ = nullptr;
};

} // namespace nimbel::gui
