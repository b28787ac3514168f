#pragma once
// A page that runs long work off the GUI thread (the calculation, the import, the micropollutant
// calculation, the results workbook): the bar, information line and "Cancel" tile of its work
// band, the PageWork that moves them, and what closing means while the work runs: "Previous",
// Esc and closing the window ask whether to stop the work instead of leaving the page.

#include "gui/page_texts.h"

#include <QDialog>

class QCloseEvent;
class QHBoxLayout;
class QLabel;
class QMargins;
class QProgressBar;

namespace nimbel::gui {

class PageWork;
class TMetroTile;

class WorkPage : public QDialog {
    Q_OBJECT
public:
    QProgressBar* ProgressBar = nullptr;
    QLabel* L_Info = nullptr;
    TMetroTile* AMT_Cancel = nullptr; // beside the bar while the work runs

    PageWork& Work() { return *work_; }
    // "Previous" and Esc; while the work runs, asks whether to stop it instead.
    void reject() override;

protected:
    explicit WorkPage(QWidget* parent);

    // Makes the bar, the information line, the work and its "Cancel" tile, in that order (the
    // page lays them with LayWorkBand); `stopTitle` and `stopQuestion` ask before stopping.
    void MakeWorkBand(Bilingual stopTitle, Bilingual stopQuestion);
    // After the work band, the tiles of a page of entries in this order: Exit ("AMT_Fermer", its
    // caption in `langue`), "AMT_Prev", "AMT_Default" in its own colours and "AMT_Next". Returns
    // the band that lays Exit and Previous before the information line and the bar, Default and
    // Next after them, within `margins`.
    QHBoxLayout* MakeEntryTiles(TMetroTile*& exit, TMetroTile*& previous, TMetroTile*& defaults,
        TMetroTile*& next, Language langue, const QMargins& margins);
    // Closing the window while the work runs asks whether to stop it.
    void closeEvent(QCloseEvent* event) override;

    PageWork* work_ = nullptr;
};

} // namespace nimbel::gui
