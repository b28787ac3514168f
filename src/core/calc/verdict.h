#pragma once
// The verdict of an applicability test in words: the two sentences of the verdict page, which
// the command-line program prints as well.

#include <QString>

namespace nimbel::calc {

struct Verdict {
    QString first; // whether a reed-planted vertical filter is suggested
    QString second; // whether it fits on the land with a margin; empty when no solution was found
};

// The sentences in the language `langue` (1 English, 0 French). The filter fits safely when the
// area found takes at most 90 % of the available land.
Verdict VerdictSentences(
    int langue, bool solutionFound, int wetlandType, double areaFound, double availableLand);

} // namespace nimbel::calc
