/*
 * Creates the exit tile, wires its press to an action, and sets its caption.
 */
#include "gui/exit_tile.h"

#include "gui/metro_tile.h"
#include "gui/page_texts.h"
#include "gui/tfprincipal.h"
#include "gui/tile_caption.h"

namespace nimbel::gui {

namespace {

const Bilingual kExit { "Exit", "Quitter" };

void AskHomeToExit()
{
    // The home page is looked up at each press, so it need not exist when the tile is made.
    if (TFPrincipal* home = TFPrincipal::Instance())
        home->Act_AppFermer();
}

} // namespace

TMetroTile* NewExitTile(QWidget* page, Language langue, std::function<void()> onClick)
{
    auto* tile = new TMetroTile(page);
    tile->setObjectName(QStringLiteral("AMT_Fermer"));
    tile->setColors(QStringLiteral("#b91d47"), QStringLiteral("white"));
    SetExitCaption(tile, langue);
    if (!onClick)
        onClick = AskHomeToExit;
    // With the page as context object, Qt drops the connection when the page is destroyed.
    QObject::connect(tile, &QPushButton::clicked, page, std::move(onClick));
    return tile;
}

void SetExitCaption(TMetroTile* tile, Language langue)
{
    tile->setCaption(TileCaption(kExit.in(langue)));
}

} // namespace nimbel::gui
