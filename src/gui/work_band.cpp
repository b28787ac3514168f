/*
 * Builds the widgets of a page's work band and lays them in one row. The bar and the line get
 * `page` as parent, so the page deletes them. The returned layout has no parent yet: the caller
 * must set it on a widget or add it to another layout.
 */
#include "gui/work_band.h"

#include "gui/metro_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace nimbel::gui {

QProgressBar* NewWorkBar(QWidget* page)
{
    auto* bar = new QProgressBar(page);
    bar->setObjectName(QStringLiteral("ProgressBar"));
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

QLabel* NewInfoLine(QWidget* page)
{
    auto* info = new QLabel(page);
    info->setObjectName(QStringLiteral("L_Info"));
    info->setWordWrap(true);
    return info;
}

QHBoxLayout* LayWorkBand(const QList<TMetroTile*>& leading, QLabel* info, QProgressBar* bar,
    TMetroTile* cancel, const QList<TMetroTile*>& trailing, const QMargins& margins)
{
    auto* band = new QHBoxLayout;
    band->setContentsMargins(margins);
    for (TMetroTile* tile : leading)
        band->addWidget(tile);
    band->addSpacing(24);
    auto* progress = new QVBoxLayout;
    progress->addWidget(info);
    auto* barRow = new QHBoxLayout;
    // Only the bar and the column that holds it have a stretch, so a wider page lengthens the bar
    // and leaves the tiles their size.
    barRow->addWidget(bar, 1);
    barRow->addWidget(cancel);
    progress->addLayout(barRow);
    band->addLayout(progress, 1);
    band->addSpacing(24);
    for (TMetroTile* tile : trailing)
        band->addWidget(tile);
    return band;
}

} // namespace nimbel::gui
