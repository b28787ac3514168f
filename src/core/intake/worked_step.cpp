#include "core/intake/worked_step.h"

#include <cmath>

namespace nimbel::intake {

namespace {

constexpr long long kDaySeconds = 24 * 3600;
constexpr long long kLongestWorkedSeconds = 360;

// Two digits of `text` from position `at`; false when they are not two digits.
bool ReadTwoDigits(const QString& text, int at, int& value)
{
    if (text.size() < at + 2 || !text[at].isDigit() || !text[at + 1].isDigit())
        return false;
    value = text[at].digitValue() * 10 + text[at + 1].digitValue();
    return true;
}

QString TwoDigits(long long value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

WorkedStep WorkedStepOf(double tstep)
{
    WorkedStep step { tstep, 1, tstep };
    // Above a day the engine refuses the step itself; a NaN fails the first test.
    if (!(tstep > kLongestWorkedStep) || tstep > 24)
        return step;
    // Steps come from whole minutes: counted in seconds, k and the worked step are exact, and a
    // series written out at logged / k minutes gives the same worked step to the last bit (both
    // are the double nearest to the same fraction of an hour).
    const long long seconds = std::llround(tstep * 3600);
    if (seconds <= kLongestWorkedSeconds)
        return step;
    step.rows = static_cast<int>((seconds + kLongestWorkedSeconds - 1) / kLongestWorkedSeconds);
    step.worked = static_cast<double>(seconds) / (3600.0 * step.rows);
    return step;
}

VolumeShares ShareVolume(double volume, int rows)
{
    // The tables keep whole millionths of a m3 (N 20.6, under 10^13 m3): counted in them the
    // shares are exact. Rounded down, the first rows never leave the last one less than nothing.
    const long double millionths = std::floor(std::fabs(static_cast<long double>(volume)) * 1e6L + 0.5L);
    if (rows <= 1)
        return { volume, volume };
    if (!(millionths < 1e19L)) { // more than a table holds, or not a number: divided as it is
        const double each = volume / rows;
        return { each, volume - each * (rows - 1) };
    }
    const auto whole = static_cast<unsigned long long>(millionths);
    const auto count = static_cast<unsigned long long>(rows);
    const unsigned long long each = whole / count;
    const unsigned long long last = whole - (count - 1) * each;
    const auto m3 = [volume](unsigned long long units) {
        if (units == 0)
            return 0.0;
        const double v = static_cast<double>(units) / 1e6;
        return volume < 0 ? -v : v;
    };
    return { m3(each), m3(last) };
}

SplitInstant SplitRowInstant(const QDate& date, const QString& time, int j, long long stepSeconds, int rows)
{
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    if (j == 0 || rows <= 1 || !ReadTwoDigits(time, 0, hours) || !ReadTwoDigits(time, 3, minutes))
        return { date, time };
    if (!ReadTwoDigits(time, 6, seconds))
        seconds = 0;
    const long long at = hours * 3600LL + minutes * 60LL + seconds + j * stepSeconds / rows;
    const long long second = at % kDaySeconds;
    return { date.addDays(at / kDaySeconds),
        TwoDigits(second / 3600) + QLatin1Char(':') + TwoDigits(second / 60 % 60) + QLatin1Char(':')
            + TwoDigits(second % 60) };
}

} // namespace nimbel::intake
