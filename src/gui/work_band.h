#pragma once
// The band along the foot of a page that runs long work: its leading tiles (Exit, Previous), the
// information line over the progress bar with the "Cancel" tile beside it, then its trailing
// tiles (Default, Next). The bar and the line are the page's; PageWork moves them.

#include <QList>
#include <QMargins>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QWidget;

namespace nimbel::gui {

class TMetroTile;

// The page's progress bar ("ProgressBar", 0 to 100, no text) and information line ("L_Info").
QProgressBar* NewWorkBar(QWidget* page);
QLabel* NewInfoLine(QWidget* page);

QHBoxLayout* LayWorkBand(const QList<TMetroTile*>& leading, QLabel* info, QProgressBar* bar,
    TMetroTile* cancel, const QList<TMetroTile*>& trailing, const QMargins& margins);

} // namespace nimbel::gui
