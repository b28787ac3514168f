#pragma once
// The micropollutant results page: per micropollutant a tab with the box plots of the events'
// inlet and outlet concentrations, then the history grid with its order statistics, saturation
// rate and masses, and under it each micropollutant's mass balance. Built once from the results
// of the calculation; nothing is recomputed afterwards.

#include "core/micro/mip_results.h"

#include <QDialog>

#include <vector>

class QLabel;
class QTableWidget;
class QTabWidget;

namespace nimbel::gui {

class TMetroTile;

class TFGesVisuMIP : public QDialog {
    Q_OBJECT
public:
    // `results`: one per micropollutant of the calculation, in order; `langue` 1 English, 0 French.
    TFGesVisuMIP(QWidget* owner, const std::vector<micro::MipResult>& results, int langue);

    QLabel* P_Titre;
    QTabWidget* AOP;
    QTableWidget* ASG_MipH;
    QLabel* L_Notes; // mass balances, their warnings and the cells left empty
    TMetroTile* AMT_Fermer;
    TMetroTile* AMT_Prev;
    TMetroTile* AMT_Export;

private:
    void BuildGrid(const std::vector<micro::MipResult>& results, int langue);
};

} // namespace nimbel::gui
