/*
 * Reads the entries of one settings section and replaces each unusable one by the caller's
 * fallback, so a bad entry never stops the reading. Each reader takes the trimmed text from Raw,
 * returns the fallback silently when it is empty, and otherwise tests form before range. A refused
 * entry is also kept through Record in problems_, which SettingProblemText and SettingFallbackText
 * later put into words in the user's language.
 */
#include "core/app/settings_check.h"

#include "core/app/text_forms.h"

#include <cmath>

namespace nimbel::app {

CheckedSettings::CheckedSettings(const SettingsFile& file, QString section)
    : file_(file)
    , section_(std::move(section))
{
}

QString CheckedSettings::Raw(const QString& key) const
{
    // A missing key and one holding only blanks both come out empty here, which the readers treat
    // as "not set" and not as a problem.
    return file_.ReadString(section_, key, QString()).trimmed();
}

void CheckedSettings::Record(const QString& key, const QString& value, SettingProblem::Kind kind,
    const QString& fallback, double min, double max)
{
    problems_.push_back({ key, value, kind, min, max, fallback, {} });
}

double CheckedSettings::Decimal(const QString& key, double fallback, double min, double max)
{
    const QString raw = Raw(key);
    if (raw.isEmpty())
        return fallback;
    const ProgramFormat format = ProgramFormat::Program();
    double value = 0;
    // The finite test must come before the range test: a NaN compares false with both bounds and
    // would pass as in range.
    if (!format.TryStrToFloat(raw, value) || !std::isfinite(value)) {
        Record(key, raw, SettingProblem::Kind::NotANumber, format.FloatToStr(fallback));
        return fallback;
    }
    // Both bounds are allowed values. The fallback itself is returned as given, without being
    // tested against them.
    if (value < min || value > max) {
        Record(key, raw, SettingProblem::Kind::OutOfRange, format.FloatToStr(fallback), min, max);
        return fallback;
    }
    return value;
}

int CheckedSettings::Whole(const QString& key, int fallback, int min, int max)
{
    const QString raw = Raw(key);
    if (raw.isEmpty())
        return fallback;
    int value = 0;
    if (!ProgramFormat::TryStrToInt(raw, value)) {
        Record(key, raw, SettingProblem::Kind::NotAWholeNumber, QString::number(fallback));
        return fallback;
    }
    if (value < min || value > max) {
        Record(key, raw, SettingProblem::Kind::OutOfRange, QString::number(fallback), min, max);
        return fallback;
    }
    return value;
}

QString CheckedSettings::Choice(const QString& key, const QString& fallback, const QStringList& allowed)
{
    const QString raw = Raw(key);
    if (raw.isEmpty())
        return fallback;
    // The match is exact, case included; only the blanks around the entry were removed.
    if (!allowed.contains(raw)) {
        Record(key, raw, SettingProblem::Kind::NotAChoice, fallback);
        // Record leaves the list of choices empty, so it is added to the entry just pushed.
        problems_.back().allowed = allowed;
        return fallback;
    }
    return raw;
}

// Checks the entry as a whole number but returns its text as written, so "007" within 0 to 10
// stays "007".
QString CheckedSettings::WholeText(const QString& key, const QString& fallback, int min, int max)
{
    const QString raw = Raw(key);
    if (raw.isEmpty())
        return fallback;
    int value = 0;
    bool digitsOnly = true;
    // TryStrToInt alone would accept a sign; since the text itself is returned, "+5" is refused
    // here. The parse is still needed for digits too large for an int.
    for (const QChar c : raw)
        digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digitsOnly || !ProgramFormat::TryStrToInt(raw, value)) {
        Record(key, raw, SettingProblem::Kind::NotAWholeNumber, fallback);
        return fallback;
    }
    if (value < min || value > max) {
        Record(key, raw, SettingProblem::Kind::OutOfRange, fallback, min, max);
        return fallback;
    }
    return raw;
}

QString SettingProblemText(const SettingProblem& p, Language langue)
{
    const bool en = langue == Language::English;
    const ProgramFormat format = ProgramFormat::Program();
    const QString value = Echoed(p.value);
    switch (p.kind) {
    case SettingProblem::Kind::NotANumber:
        // Passing all texts in one arg call replaces the markers in a single pass, so a "%1"
        // inside the user's value is shown as it is and not filled in.
        return (en ? QStringLiteral("key %1: '%2' is not a number")
                   : QStringLiteral("clé %1 : '%2' n'est pas un nombre"))
            .arg(p.key, value);
    case SettingProblem::Kind::NotAWholeNumber:
        return (en ? QStringLiteral("key %1: '%2' is not a whole number")
                   : QStringLiteral("clé %1 : '%2' n'est pas un nombre entier"))
            .arg(p.key, value);
    case SettingProblem::Kind::OutOfRange:
        return (en ? QStringLiteral("key %1: %2 lies outside %3 to %4")
                   : QStringLiteral("clé %1 : %2 est en dehors de %3 à %4"))
            .arg(p.key, value, format.FloatToStr(p.min), format.FloatToStr(p.max));
    case SettingProblem::Kind::NotAChoice:
        return (en ? QStringLiteral("key %1: '%2' is not one of the choices %3")
                   : QStringLiteral("clé %1 : '%2' ne fait pas partie des choix %3"))
            .arg(p.key, value, p.allowed.join(QStringLiteral(", ")));
    }
    // Reached only if kind holds none of the values handled above.
    return {};
}

QString SettingFallbackText(const SettingProblem& problem, const QString& fileName, Language langue)
{
    // The problem text may itself carry a "%3" from the entry, so here too the three texts go in
    // with one arg call.
    return (langue == Language::English
            ? QStringLiteral("Settings file %1, %2: the default %3 is used instead.")
            : QStringLiteral("Fichier de réglages %1, %2 : la valeur par défaut %3 est prise à la place."))
        .arg(fileName, SettingProblemText(problem, langue), problem.fallback);
}

} // namespace nimbel::app
