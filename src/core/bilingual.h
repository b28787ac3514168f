#pragma once
// A text of the program in both languages, picked by the language flag (1 English, 0 French).

#include <QString>

namespace nimbel {

struct Bilingual {
    const char* english;
    const char* french;
    QString in(int langue) const { return QString::fromUtf8(langue == 1 ? english : french); }
};

} // namespace nimbel
