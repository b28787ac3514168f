/*
 * Builds the markup of tile captions, escaping the texts so that characters such as & and < show
 * as typed, and rewrites its sizes for Qt's rich text.
 */
#include "gui/tile_caption.h"

#include <QRegularExpression>

namespace nimbel::gui {

QString TileCaption(const QString& text, const QString& secondLine)
{
    QString markup = QStringLiteral("<FONT face=\"Segoe UI\" size=\"18\"><P align=\"center\">%1</P></FONT>")
                         .arg(text.toHtmlEscaped());
    if (!secondLine.isEmpty())
        markup += QStringLiteral("<FONT face=\"Segoe UI\" size=\"11\"><P align=\"center\">%1</P></FONT>")
                      .arg(secondLine.toHtmlEscaped());
    return markup;
}

QString TileMarkupToRichText(const QString& markup)
{
    static const QRegularExpression size(
        QStringLiteral(R"re(size="(\d+)")re"), QRegularExpression::CaseInsensitiveOption);
    QString rich = markup;
    // The digits are captured and reused: size="18" becomes style="font-size:18pt".
    rich.replace(size, QStringLiteral(R"re(style="font-size:\1pt")re"));
    return rich;
}

} // namespace nimbel::gui
