#pragma once
// The red "Exit" tile at the bottom left of every page. Pressing it asks whether to leave the
// program, as the home page's own "Exit" does, whichever page is open.

#include "core/language.h"

#include <functional>

class QWidget;

namespace nimbel::gui {

class TMetroTile;

// The tile ("AMT_Fermer") on `page`, its caption in the language `langue`. `onClick` is what it
// does; by default it asks through the home page (nothing when there is none, as in a test that
// opens a page alone).
TMetroTile* NewExitTile(QWidget* page, Language langue, std::function<void()> onClick = {});

// Its caption again, after a change of language.
void SetExitCaption(TMetroTile* tile, Language langue);

} // namespace nimbel::gui
