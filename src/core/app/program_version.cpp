/*
 * Turns the dotted version text of the build into the caption and number texts the program shows.
 * CompiledVersion gives the raw text, VersionTextsFrom normalises it to four numbers, and
 * AppCaptionOf builds on that result.
 */
#include "core/app/program_version.h"

#include <QStringList>

namespace nimbel::app {

VersionTexts VersionTextsFrom(const QString& version)
{
    // Splitting an empty text still gives one empty part, which toUInt refuses, so a build without
    // a version takes the "no version" texts.
    const QStringList parts = version.trimmed().split(QLatin1Char('.'));
    QStringList numbers;
    bool valid = !parts.isEmpty() && parts.size() <= 4;
    for (const QString& part : parts) {
        bool ok = false;
        const uint number = part.toUInt(&ok);
        // Each part of a file version is a 16-bit word.
        valid = valid && ok && number <= 0xFFFF;
        numbers.push_back(QString::number(number));
    }
    if (!valid)
        return { QStringLiteral("Version : <Aucune>"), QStringLiteral("0.0.0.0") };
    while (numbers.size() < 4)
        numbers.push_back(QStringLiteral("0"));
    const QString number = numbers.join(QLatin1Char('.'));
    return { QStringLiteral(" Version : ") + number, number };
}

QString AppCaptionOf(const QString& version)
{
    const VersionTexts texts = VersionTextsFrom(version);
    if (texts.VersionNumber == QLatin1String("0.0.0.0"))
        return QStringLiteral("Nimbel");
    return QStringLiteral("Nimbel ") + texts.VersionNumber.section(QLatin1Char('.'), 0, 0);
}

QString CompiledVersion()
{
#ifdef NIMBEL_VERSION
    return QStringLiteral(NIMBEL_VERSION);
#else
    return QString();
#endif
}

} // namespace nimbel::app
