#pragma once
// The import page: a workbook, its first data row and the letters of its seven columns; "Next"
// reads it into IMPORT.DBF and answers OK, "Previous" answers cancel.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace nimbel::gui {

class TMetroTile;
class TTextEdit;

class TFGesImport : public QDialog {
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
    TTextEdit* ES_ColCOD;
    TTextEdit* ES_ColTKN;
    TTextEdit* ES_ColTSS;
    TTextEdit* ES_ColNO3;
    QProgressBar* ProgressBar;
    QLabel* L_Info;
    TMetroTile* AMT_Fermer;
    TMetroTile* AMT_Prev;
    TMetroTile* AMT_Next;

    void ChooseFile();
    void NextClick();
};

} // namespace nimbel::gui
