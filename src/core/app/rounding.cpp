#include "core/app/rounding.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace nimbel::app {

namespace {

// 10^n, exact for n <= 22.
double PowerOfTen(int n)
{
    static constexpr std::array<double, 23> exact { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
        1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    return n < static_cast<int>(exact.size()) ? exact[static_cast<std::size_t>(n)] : std::pow(10.0, n);
}

// The value of `y` written with 15 significant digits and read back.
double FifteenDigits(double y)
{
    std::array<char, 48> text {};
    const auto end
        = std::to_chars(text.data(), text.data() + text.size(), y, std::chars_format::general, 15).ptr;
    double value = y;
    std::from_chars(text.data(), end, value);
    return value;
}

// Trunc(v + 0.5) or Trunc(v - 0.5) with v = FifteenDigits(y). The text round trip moves y by at
// most 5e-15 relative, so it only matters when y +- 0.5 lies that close to a whole number; the
// engine rounds every step, so the text is skipped everywhere else.
double TruncHalfAway(double y, bool positive)
{
    const double shifted = positive ? y + 0.5 : y - 0.5;
    if (std::isfinite(shifted)) {
        const double distance = std::fabs(shifted - std::nearbyint(shifted));
        if (distance > 1e-11 * (std::fabs(y) + 1.0))
            return std::trunc(shifted);
    }
    const double v = FifteenDigits(y);
    return positive ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
}

} // namespace

double RoundTo(double x, int decimals)
{
    const double scale = PowerOfTen(std::abs(decimals));
    if (decimals >= 0)
        return TruncHalfAway(x * scale, x >= 0) / scale;
    return TruncHalfAway(x / scale, x >= 0) * scale;
}

double InterpolateLinear(double x, double x1, double y1, double x2, double y2)
{
    if (x2 == x1)
        return y1;
    return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

} // namespace nimbel::app
