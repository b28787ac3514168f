#include "core/language.h"
#include "core/network_kind.h"
#include "core/study_mode.h"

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

// STUDY.JSON, the settings sections and --mode keep the study mode as "OD"/"AT", the engine's
// debug data and STUDY.JSON the network as "SS"/"CS": each code reads back to what wrote it and
// nothing else is taken for one of them.
TEST(TypedCodes, StudyModeAndNetworkReadBackAndRefuseTheRest)
{
    for (const StudyMode mode : { StudyMode::OwnDataset, StudyMode::ApplicabilityTest })
        EXPECT_EQ(StudyModeOfCode(StudyModeCode(mode)), mode);
    EXPECT_EQ(StudyModeCode(StudyMode::OwnDataset), QLatin1String("OD"));
    EXPECT_EQ(StudyModeCode(StudyMode::ApplicabilityTest), QLatin1String("AT"));
    for (const NetworkKind network : { NetworkKind::SS, NetworkKind::CS })
        EXPECT_EQ(NetworkOfCode(NetworkCode(network)), network);
    EXPECT_EQ(NetworkCode(NetworkKind::CS), QLatin1String("CS"));
    EXPECT_EQ(NetworkCode(NetworkKind::SS), QLatin1String("SS"));
    for (const char* code : { "", "od", "At", "SS", " OD", "ODX" })
        EXPECT_EQ(StudyModeOfCode(QLatin1String(code)), std::nullopt) << code;
    for (const char* code : { "", "ss", "Cs", "OD", "CS ", "XX" })
        EXPECT_EQ(NetworkOfCode(QLatin1String(code)), std::nullopt) << code;
    // The parameter page's Wetland_type: 1 is the combined sewer, every other value separate.
    EXPECT_EQ(NetworkOfWetlandType(1), NetworkKind::CS);
    for (const int type : { 0, 2, -1 })
        EXPECT_EQ(NetworkOfWetlandType(type), NetworkKind::SS) << type;
}
