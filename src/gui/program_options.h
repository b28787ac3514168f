#pragma once
// What the desktop program answers on its command line without opening a window: its version
// and its usage, so that both work where no display is (a terminal, a package test).

#include <QStringList>

#include <cstdio>
#include <optional>

namespace nimbel::gui {

// The exit status when `arguments` (without the program name) ask for --version or --help,
// after printing the answer to `out`; nothing when the program is to start. The usage is in
// French when the user's locale is French, in English otherwise (the settings that hold the
// chosen language are not read yet).
std::optional<int> AnswerWithoutWindow(const QStringList& arguments, std::FILE* out);

} // namespace nimbel::gui
