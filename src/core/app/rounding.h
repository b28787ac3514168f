#pragma once
// Rounding and interpolation as the sizing engine and the calculation driver use them.

namespace nimbel::app {

// `x` rounded to `decimals` decimals (a negative count rounds to tens, hundreds...), halves away
// from zero. The decision is taken on x x 10^decimals written with 15 significant digits, so
// that 2.675 (held as 2.67499999...) rounds to 2.68 as its decimal text suggests.
double RoundTo(double x, int decimals);

// y1 + (x - x1) x (y2 - y1) / (x2 - x1), evaluated in that order; y1 when x1 = x2.
double InterpolateLinear(double x, double x1, double y1, double x2, double y2);

} // namespace nimbel::app
