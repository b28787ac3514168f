#pragma once
// Picture masks of the entry fields ('#' a digit, [ ] optional, { , } a choice, ';' makes the next
// character literal), and the pattern that enforces them while typing.

#include <QString>

namespace nimbel::gui {

QString DecimalMask(int digits, int decimals);
QString IntegerMask(int digits);

// What may stand in the field at any moment of typing: an optional sign, up to the mask's
// integer digits, then (decimal fields) a separator and up to `decimals` digits.
QString DecimalPattern(int digits, int decimals);

} // namespace nimbel::gui
