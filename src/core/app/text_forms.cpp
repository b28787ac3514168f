/*
 * Stateless helpers that shape text for fixed-width fields and messages, and check a colour code
 * before it becomes a number.
 */
#include "core/app/text_forms.h"

#include "core/exceptions.h"

#include <cctype>

namespace nimbel::app {

QString PadLeft(const QString& text, int width, QChar fill)
{
    if (width <= 0)
        return QString();
    // Keeps the end of the text, so "12345" in 3 gives "345".
    if (text.size() >= width)
        return text.right(width);
    return QString(width - text.size(), fill) + text;
}

QString Echoed(const QString& value, int limit)
{
    if (value.size() <= limit)
        return value;
    return value.left(limit) + QStringLiteral("...");
}

QString ZeroPad(long long value, int width)
{
    if (width <= 0)
        return QString();
    // The magnitude of the lowest value does not fit a long long: write it unsigned.
    const auto magnitude
        = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    const QString digits = QString::number(magnitude);
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    // The sign uses up one place of the width: -7 in 3 leaves one zero, "-07", and -123 in 3
    // leaves -1, so three asterisks.
    const qsizetype zeros = width - sign.size() - digits.size();
    if (zeros < 0)
        return QString(width, QLatin1Char('*'));
    return sign + QString(zeros, QLatin1Char('0')) + digits;
}

quint32 HtmlColor(const QString& rrggbb)
{
    QString digits = rrggbb.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    bool ok = digits.size() == 6;
    // The ASCII test comes first because isxdigit is undefined for values beyond unsigned char.
    // Checking each digit also rejects "0x12AB", six characters that toUInt in base 16 would
    // accept.
    for (const QChar c : digits)
        ok = ok && c.unicode() < 128 && std::isxdigit(c.unicode());
    const quint32 value = ok ? digits.toUInt(&ok, 16) : 0;
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a colour RRGGBB").arg(rrggbb));
    return value;
}

QString EndSentence(const QString& text, const QString& mark)
{
    QString trimmed = text;
    while (!trimmed.isEmpty() && trimmed.back().isSpace())
        trimmed.chop(1);
    // A text of blanks alone comes back unchanged, without a mark.
    if (trimmed.isEmpty())
        return text;
    const QChar last = trimmed.back();
    if (last == QLatin1Char('.') || last == QLatin1Char('!') || last == QLatin1Char('?'))
        return trimmed;
    return trimmed + mark;
}

} // namespace nimbel::app
