#pragma once
// The pages as pictures, for the documentation: `nimbel --screenshots DIR` saves one PNG per
// page at the screen's size, without waiting for a user.

#include <QString>

namespace nimbel::gui {

// Returns the number of pictures written.
int TakeScreenshots(const QString& folder);

} // namespace nimbel::gui
