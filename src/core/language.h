#pragma once
// The language of the program's messages, tables and reports. The settings file keeps it as a
// number under key "Langue" (0 French, 1 English) and the command line as "fr"/"en"; both forms
// are read here once and written back unchanged.

#include <QString>

#include <optional>

namespace nimbel {

enum class Language { French, English };

// The stored number of the settings file: 0 French, 1 English.
constexpr int StoredLanguage(Language language)
{
    return language == Language::English ? 1 : 0;
}

// The language a stored number names, nothing for any other number.
constexpr std::optional<Language> LanguageOfStored(int stored)
{
    if (stored == 0)
        return Language::French;
    if (stored == 1)
        return Language::English;
    return std::nullopt;
}

// The code of the command line's --lang: "fr" or "en".
inline QString LanguageCode(Language language)
{
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("fr");
}

// The language a --lang code names (exact, lower case), nothing for any other text.
inline std::optional<Language> LanguageOfCode(const QString& code)
{
    if (code == QLatin1String("fr"))
        return Language::French;
    if (code == QLatin1String("en"))
        return Language::English;
    return std::nullopt;
}

} // namespace nimbel
