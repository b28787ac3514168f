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
};

} // namespace nimbel
