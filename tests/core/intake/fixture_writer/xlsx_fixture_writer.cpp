// Writes a test workbook with libxlsxwriter from a list of cells, in a process of its own.
//
// libxlsxwriter zips through the system minizip, and QuaZip (which the reader under test uses)
// exports minizip's function names for its own, differently working copy. In one process the
// first library loaded takes those names for both, and the other crashes; so the tests write
// their workbooks here and read them in the test program.
//
// Usage: xlsx_fixture_writer <cells file> <workbook.xlsx>
// Cells file: one cell per line, fields separated by tabs: kind, worksheet row (1 first),
// column (0 for A), then the value; kinds "s" text, "n" number, "d" date number, "t" time
// number, "dt" date and time number, "b" true/false (1/0), "f" formula with its number result
// (formula, value), "fs" formula with its text result (formula, text). A first line "inline"
// writes row by row, with strings inline instead of shared.
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Cell {
    std::string kind;
    unsigned row = 0;
    unsigned col = 0;
    std::vector<std::string> values;
};

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, '\t'))
        parts.push_back(part);
    return parts;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <cells file> <workbook.xlsx>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    std::string line;
    bool inlineStrings = false;
    std::vector<Cell> cells;
    while (std::getline(in, line)) {
        if (line == "inline") {
            inlineStrings = true;
            continue;
        }
        const std::vector<std::string> parts = Split(line);
        if (parts.size() < 4) {
            std::fprintf(stderr, "bad line: %s\n", line.c_str());
            return 2;
        }
        cells.push_back({ parts[0], static_cast<unsigned>(std::stoul(parts[1])),
            static_cast<unsigned>(std::stoul(parts[2])),
            std::vector<std::string>(parts.begin() + 3, parts.end()) });
    }
    // Row by row writing keeps only what comes in order.
    std::stable_sort(cells.begin(), cells.end(),
        [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });

    lxw_workbook_options options {};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(argv[2], &options);
    if (!book)
        return 1;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* time = workbook_add_format(book);
    format_set_num_format(time, "hh:mm:ss");
    lxw_format* dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm");

    for (const Cell& c : cells) {
        const lxw_row_t r = c.row - 1;
        const lxw_col_t k = static_cast<lxw_col_t>(c.col);
        const std::string& v = c.values[0];
        if (c.kind == "s")
            worksheet_write_string(sheet, r, k, v.c_str(), nullptr);
        else if (c.kind == "n")
            worksheet_write_number(sheet, r, k, std::strtod(v.c_str(), nullptr), nullptr);
        else if (c.kind == "d")
            worksheet_write_number(sheet, r, k, std::strtod(v.c_str(), nullptr), date);
        else if (c.kind == "t")
            worksheet_write_number(sheet, r, k, std::strtod(v.c_str(), nullptr), time);
        else if (c.kind == "dt")
            worksheet_write_number(sheet, r, k, std::strtod(v.c_str(), nullptr), dateTime);
        else if (c.kind == "b")
            worksheet_write_boolean(sheet, r, k, v == "1", nullptr);
        else if (c.kind == "f" && c.values.size() == 2)
            worksheet_write_formula_num(
                sheet, r, k, v.c_str(), nullptr, std::strtod(c.values[1].c_str(), nullptr));
        else if (c.kind == "fs" && c.values.size() == 2)
            worksheet_write_formula_str(sheet, r, k, v.c_str(), nullptr, c.values[1].c_str());
        else {
            std::fprintf(stderr, "unknown cell kind: %s\n", c.kind.c_str());
            return 2;
        }
    }
    return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}
