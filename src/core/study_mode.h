#pragma once
// The two kinds of study: an own dataset (the engineer's imported series, code "OD") and the
// applicability test (a reference series, code "AT"). STUDY.JSON, the settings sections and the
// command line's --mode keep the code; it is read here once.

#include <QString>

#include <optional>

namespace nimbel {

enum class StudyMode { OwnDataset, ApplicabilityTest };

// "OD" or "AT".
inline QString StudyModeCode(StudyMode mode)
{
    return mode == StudyMode::ApplicabilityTest ? QStringLiteral("AT") : QStringLiteral("OD");
}

// The mode a code names (exact, upper case), nothing for any other text.
inline std::optional<StudyMode> StudyModeOfCode(const QString& code)
{
    if (code == QLatin1String("OD"))
        return StudyMode::OwnDataset;
    if (code == QLatin1String("AT"))
        return StudyMode::ApplicabilityTest;
    return std::nullopt;
}

} // namespace nimbel
