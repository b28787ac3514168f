#pragma once
// Small text forms of the pages and the report: padded fields, colour codes, sentence ends.

#include <QChar>
#include <QString>
#include <QtGlobal>

namespace nimbel::app {

// `text` right-aligned in `width` characters filled with `fill` on the left; a longer text keeps
// its last `width` characters.
QString PadLeft(const QString& text, int width, QChar fill = QLatin1Char(' '));

// A value a message quotes back to the user, cut to its first `limit` characters (then "...")
// so that a cell or a line of any length gives a message that still reads.
constexpr int kEchoLimit = 40;
QString Echoed(const QString& value, int limit = kEchoLimit);

// `value` with leading zeros to `width` characters, the sign first ("-007"); `width` asterisks
// when it does not fit.
QString ZeroPad(long long value, int width);

// Six hexadecimal digits RRGGBB (a leading "#" is allowed) as the number 0xRRGGBB: red in the
// high byte, blue in the low byte, ready for QColor::fromRgb. Throws EConvertError otherwise.
quint32 HtmlColor(const QString& rrggbb);

// `text` ended by `mark` (" !", "."), unless it already ends a sentence with ".", "!" or "?"
// (blanks after it aside): a message gets one final mark, never two. Empty stays empty.
QString EndSentence(const QString& text, const QString& mark);

} // namespace nimbel::app
