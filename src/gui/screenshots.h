#pragma once
// The pages as pictures, for the documentation: `nimbel --screenshots DIR` saves one PNG per
// page at the screen's size, without waiting for a user.

#include <QString>

namespace nimbel::gui {

// Returns the number of pictures written. The results page shows the study of `sampleWorkbook`
// (the sample own-dataset workbook), run in temporary folders of its own.
int TakeScreenshots(const QString& folder, const QString& sampleWorkbook);

} // namespace nimbel::gui
