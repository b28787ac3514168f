#pragma once
// A text of the program in both languages, picked by the language of the messages.

#include "core/language.h"

#include <QString>

namespace nimbel {

struct Bilingual {
    const char* english;
    const char* french;
    QString in(Language language) const
    {
        return QString::fromUtf8(language == Language::English ? english : french);
    }
    // The engine still carries the stored number in its settings.
    QString in(int stored) const { return in(LanguageOfStored(stored).value_or(Language::French)); }
};

} // namespace nimbel
