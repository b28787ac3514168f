#pragma once
// Where a series preparation stopped, and what the user reads about it: the step, its likely
// cause and what to change, in the user's language. A preparation that stops has no result, so
// the calculation ends there with this message instead of a verdict or a results page.

#include "core/language.h"
#include "core/network_kind.h"
#include "core/study_mode.h"

#include <QDate>
#include <QString>

namespace nimbel::store {
class Table;
}

namespace nimbel::calc {

enum class PreparationStop {
    None, // the series is ready for the engine
    NoDataFile, // applicability test: the reference file of the region and imperviousness is missing
    BadReferenceFile, // the reference file does not read (a damaged line, no data line)
    EmptySeries, // IMPORT.DBF holds no row
    ReferenceSeries, // own dataset: IMPORT.DBF holds the reference series an applicability test left
    NoLoadedWindow, // no window of days carries an NH4-N load
    NoYearWindow, // no year-long window holds the most loaded days
    NoDryPeriod, // the selected year has no dry day before its last wet day
};

// What the message names besides the step.
struct PreparationFacts {
    StudyMode mode = StudyMode::OwnDataset;
    NetworkKind network = NetworkKind::SS;
    QString file; // the reference file (applicability test, or the one left in IMPORT.DBF)
    QString detail; // why the reference file does not read, naming it and the line
    QDate from, to; // the most loaded days (NoYearWindow) or the selected year (NoDryPeriod)
    // The whole days of the series (the daily series, without its partial first and last days):
    // how many, and the first and last (NoYearWindow, NoLoadedWindow).
    int wholeDays = 0;
    QDate firstWholeDay, lastWholeDay;
};

// The whole days of the series into `facts`: the rows of its daily series MESJOUR (the first and
// last days of a series are partial and have none), the first and last by date.
void CountWholeDays(store::Table& mesJour, PreparationFacts& facts);

// The message's title and text in the language `langue`; dates as the
// program writes them.
QString PreparationStopTitle(PreparationStop stop, Language langue);
QString PreparationStopText(PreparationStop stop, const PreparationFacts& facts, Language langue);

// An applicability test on a combined sewer overflow whose overflow threshold is 0 m3/h: the
// network would overflow at every step, which is no combined sewer overflow. The refusal's text,
// naming the field, or empty when the request may go on.
QString OverflowThresholdProblem(StudyMode mode, NetworkKind network, int Flow_ret, Language langue);

} // namespace nimbel::calc
