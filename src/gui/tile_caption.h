#pragma once
// Tile captions are small markup texts: <FONT face="Segoe UI" size="18"><P align="center">Next</P></FONT>,
// with an optional second, smaller line.

#include <QString>

namespace nimbel::gui {

QString TileCaption(const QString& text, const QString& secondLine = {});

// The markup as Qt's rich text reads it: a FONT size is taken as points.
QString TileMarkupToRichText(const QString& markup);

} // namespace nimbel::gui
