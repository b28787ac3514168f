#pragma once
// The description of a workbook that nimbel-xlsx-writer turns into an .xlsx file: UTF-8 text, one
// record per line, fields separated by tabs. In text fields "\t", "\n" and "\\" stand for a tab,
// a line break and a backslash. Rows and columns count from 0.
//
//   sheet  NAME                     starts a worksheet; the records below belong to it
//   column COL WIDTH                column width in characters
//   freeze ROWS COLS                rows above and columns left of the split stay in view
//   header ROW COL TEXT             a heading cell (bold, shaded)
//   text   ROW COL TEXT
//   number ROW COL VALUE FORMAT     VALUE as C reads a double; FORMAT an Excel number format,
//                                   empty for General
//   date   ROW COL YYYY-MM-DD       a date, shown dd/mm/yyyy
//
// Plain C++ without Qt on purpose: this program links libxlsxwriter and nothing that carries its
// own copy of minizip (see main.cpp).

#include <string>
#include <vector>

namespace nimbel::xlsx {

enum class CellKind { Header, Text, Number, Date };

struct ScriptCell {
    CellKind kind = CellKind::Text;
    unsigned row = 0;
    unsigned col = 0;
    std::string text; // Header, Text: the text; Date: YYYY-MM-DD
    double number = 0; // Number
    std::string format; // Number: the number format
};

struct ScriptSheet {
    std::string name;
    std::vector<std::pair<unsigned, double>> widths; // column, characters
    unsigned freezeRows = 0;
    unsigned freezeCols = 0;
    std::vector<ScriptCell> cells;
};

// The sheets of a script, or an empty list with `error` naming the line that does not read.
std::vector<ScriptSheet> ReadScript(const std::string& script, std::string& error);

} // namespace nimbel::xlsx
