#pragma once
// The messages of a study's admission and run, in the user's language.

#include "core/language.h"
#include "core/network_kind.h"

#include <QString>

namespace nimbel::calc {

enum class StudyText {
    Warning,
    NoDiscretisation,
    Canceled,
    DataFoundTitle,
    DataFoundText,
    RegionTitle,
    NoRegion,
    InProgress,
    Insufficient,
    BadStep,
    Separate,
    Combined,
    ReplaceText,
};

// `text` in the language `langue`.
QString StudyTextIn(StudyText text, Language langue);

// The wetland type as its choice reads on the parameter page, in the language `langue`.
QString WetlandTypeText(NetworkKind network, Language langue);

} // namespace nimbel::calc
