#pragma once
// The engine works on rows of at most 6 minutes. Its balances are explicit: over one long step a
// drainage layer or a pore zone can be asked to pass more than it holds, and the masses then
// overshoot and grow without bound, so an hourly series could not be sized at all, and the same
// storms logged at 30 minutes gave twice the area they gave at 15. A series logged at a longer
// step is therefore split evenly, from the copy of its critical year on, into k rows per logged
// row: the answer no longer depends on how often the flow was logged. The daily totals and the
// choice of the critical year stay on the logged rows.

#include <QDate>
#include <QString>

namespace nimbel::intake {

// The longest step the engine works on: h.
constexpr double kLongestWorkedStep = 0.1;

struct WorkedStep {
    double logged = 0; // h, time step of the series as it was logged
    int rows = 1; // rows worked per logged row, k = ceil(logged / 6 min)
    double worked = 0; // h, time step of the rows the engine works on, logged / k

    bool Split() const { return rows > 1; }
};

// The worked step of a series logged every `tstep` hours. A step of 6 minutes or less (and a step
// of 0 or below, which the engine refuses with its own message) is worked as it is, to the bit.
WorkedStep WorkedStepOf(double tstep);

// One logged row's volume shared out over `rows` rows at the six decimals the tables keep: every
// row but the last takes volume / rows rounded down, the last one the remainder, so that the
// rows hold exactly the logged volume and no water is lost or made.
struct VolumeShares {
    double each = 0; // m3, each of the first rows - 1 rows
    double last = 0; // m3, the last row
};
VolumeShares ShareVolume(double volume, int rows);

// The instant of split row `j` (0 for the logged row itself) of a row logged on `date` at `time`
// ("hh:mm:ss"), the rows `stepSeconds` / `rows` seconds apart (whole seconds, rounded down). A row
// that passes midnight takes the next date. A time that does not read is kept for every row.
struct SplitInstant {
    QDate date;
    QString time;
};
SplitInstant SplitRowInstant(const QDate& date, const QString& time, int j, long long stepSeconds, int rows);

} // namespace nimbel::intake
