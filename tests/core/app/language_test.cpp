#include "core/language.h"

#include <gtest/gtest.h>

using namespace nimbel;

// The settings file keeps the language as 0/1 and the command line as fr/en: each form reads
// back to the language it was written from, and anything else is refused, not taken as French.
TEST(Language, StoredNumberAndCodeReadBackAndRefuseTheRest)
{
    struct Case {
        Language language;
        int stored;
        const char* code;
    };
    for (const Case& c : { Case { Language::French, 0, "fr" }, Case { Language::English, 1, "en" } }) {
        EXPECT_EQ(StoredLanguage(c.language), c.stored);
        EXPECT_EQ(LanguageOfStored(c.stored), c.language);
        EXPECT_EQ(LanguageCode(c.language), QLatin1String(c.code));
        EXPECT_EQ(LanguageOfCode(QLatin1String(c.code)), c.language);
    }
    for (const int stored : { -1, 2, 10 })
        EXPECT_EQ(LanguageOfStored(stored), std::nullopt) << stored;
    for (const char* code : { "", "FR", "En", "english", "de", " fr" })
        EXPECT_EQ(LanguageOfCode(QLatin1String(code)), std::nullopt) << code;
}
