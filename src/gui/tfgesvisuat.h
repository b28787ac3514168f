#pragma once
// The verdict page of an applicability test: whether a reed-planted vertical filter is
// suggested and, when it is, whether it fits on the available land with a margin, the area found,
// its material and what set it.

#include <QDialog>

namespace nimbel::calc {
struct StudyRecord;
}

class QLabel;

namespace nimbel::gui {

class TMetroTile;

class TFGesVisuAT : public QDialog {
    Q_OBJECT
public:
    TFGesVisuAT(QWidget* owner, double areaFound, double availableLand, bool solutionFound, int wetlandType);
    // The verdict of an applicability study: its area found against its available land.
    TFGesVisuAT(QWidget* owner, const calc::StudyRecord& study);

    QLabel* P_Titre;
    TMetroTile* AMT_1;
    TMetroTile* AMT_2;
    QLabel* L_AreaFound; // the area found, its material and the limit that set it
    TMetroTile* AMT_Fermer;
    TMetroTile* AMT_Prev;
};

} // namespace nimbel::gui
