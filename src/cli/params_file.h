#pragma once
// The parameters of a study from the command line: the stored ones of the user's section,
// overridden key by key by the section "Parameters" of a file given with --params.

#include "core/calc/project_parameters.h"
#include "core/language.h"

#include <QString>
#include <QStringList>

namespace nimbel::app {
class SettingsFile;
}

namespace nimbel::cli {

// Reads `fileName`'s section "Parameters" over `stored`. Each key given replaces the stored one
// and is read as the parameter page's field holds it (rounded to the field's decimals). A number
// may be written with a decimal point as well as a decimal comma. A land use given without an
// imperviousness takes the first choice of that land use, as on the page. Throws EInOutError
// when the file cannot be read, and EConvertError naming the file and the key (in the language
// `langue`) for a value that is not a number, not a whole number where one is needed, outside
// its field's range or not one of its choices.
calc::ProjectParameters ApplyParamsFile(
    const calc::ProjectParameters& stored, const QString& fileName, Language langue = Language::English);

// Writes every key of `section` of `from` into `to`, numbers written with a decimal point turned
// into the program's decimal comma; returns the keys, in file order.
QStringList CopyWithDecimalComma(
    const app::SettingsFile& from, app::SettingsFile& to, const QString& section);

// A number written with a decimal point ("1140.127", "-0.5", "2.5e3") turned into the program's
// decimal comma; any other text as it was.
QString WithDecimalComma(const QString& value);

} // namespace nimbel::cli
