#pragma once
// The program's one application state, reachable by every page.

namespace nimbel::app {
class TDM;
}

namespace nimbel::gui {

app::TDM& DM();

// Made by the program at start (and by GUI tests); pages never create their own.
void SetDM(app::TDM* dm);

} // namespace nimbel::gui
