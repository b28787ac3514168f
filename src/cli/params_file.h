#pragma once
// The parameters of a study from the command line: the stored ones of the user's section,
// overridden key by key by the section "Parameters" of a file given with --params.

#include "core/calc/project_parameters.h"

#include <QString>

namespace nimbel::cli {

// Reads `fileName`'s section "Parameters" over `stored`. Each key given replaces the stored one
// and is read as the parameter page's field holds it (rounded to the field's decimals; a text
// that does not convert, or a decimal in a whole-number field, gives the key's default). A
// number may be written with a decimal point as well as a decimal comma. A land use given
// without an imperviousness takes the first choice of that land use, as on the page. Throws
// EInOutError when the file cannot be read.
calc::ProjectParameters ApplyParamsFile(const calc::ProjectParameters& stored, const QString& fileName);

// A number written with a decimal point ("1140.127", "-0.5", "2.5e3") turned into the program's
// decimal comma; any other text as it was.
QString WithDecimalComma(const QString& value);

} // namespace nimbel::cli
