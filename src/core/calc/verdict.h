#pragma once
// The verdict of an applicability test in words: the two sentences of the verdict page, which
// the command-line program prints as well.

#include "core/calc/study_record.h"
#include "core/language.h"

#include <QString>

namespace nimbel::calc {

struct Verdict {
    QString first; // whether a reed-planted vertical filter is suggested
    QString second; // whether it fits on the land with a margin; empty when no solution was found
};

// The sentences in the language `langue`. The filter fits safely when the
// area found takes at most 90 % of the available land.
Verdict VerdictSentences(
    Language langue, bool solutionFound, NetworkKind network, double areaFound, double availableLand);

// The area found, its material and what set it, in words and the program's number formats: with
// the design volume the formula of A_min with its figures, so that the engineer sees that every
// site whose thresholds are met at A_min gets the same area. Empty when no solution was found.
QString VerdictAreaText(const StudyRecord& study, Language langue);

// "design_volume", the code of the pollutant whose threshold set the area ("TKN"), or empty.
QString GoverningLimitKey(engine::GoverningLimit limit);

} // namespace nimbel::calc
