#pragma once
// The text of a time cell brought to "hh:mm:ss" (with the user's time separator) before it is
// stored: parts padded to two digits, seconds added when missing, 12-hour texts with a day-half
// marker ("2:00:00 PM", "12:30:00 AM") turned to 24 hours. A text without the separator is kept
// as it is.

#include <QChar>
#include <QString>

#include <optional>

namespace nimbel::intake {

// The normalised text; nullopt when a "P" marker follows an hour that is not a whole number.
std::optional<QString> NormalizeTimeCell(const QString& text, QChar separator);

} // namespace nimbel::intake
