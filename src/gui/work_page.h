#pragma once
// A page that runs long work off the GUI thread (the calculation, the import, the micropollutant
// calculation, the results workbook): the bar, information line and "Cancel" tile of its work
// band, the PageWork that moves them, and what closing means while the work runs: "Previous",
// Esc and closing the window ask whether to stop the work instead of leaving the page.

#include "gui/page_texts.h"

#include <QDialog>

class QCloseEvent;
class QLabel;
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
    // Closing the window while the work runs asks whether to stop it.
    void closeEvent(QCloseEvent* event) override;

    PageWork* work_ = nullptr;
};

} // namespace nimbel::gui
