/*
 * Reads the tab-separated description line by line into a list of sheets. A line is cut into raw
 * fields first and its text fields are unescaped afterwards, so an escaped tab never splits a
 * field. A sheet record adds an entry at the back of the list and the records after it fill that
 * entry, so their order matters. The first record that does not read ends the reading with an
 * empty list and the reason in `error`.
 */
#include "xlsx_writer/workbook_script.h"

#include <charconv>
#include <cstdlib>
#include <sstream>

namespace nimbel::xlsx {

namespace {

std::string Unescape(const std::string& field)
{
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash that ends the field has nothing to escape and is kept as it is.
        if (field[i] != '\\' || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        const char next = field[++i];
        // A character other than t and n stands for itself, which is how a doubled backslash
        // becomes a single one.
        text += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    }
    return text;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // Empty fields are kept, even after a last tab: a number record that ends in a tab still
        // has its five fields, the last being an empty format.
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

bool ReadUnsigned(const std::string& text, unsigned& value)
{
    const char* end = text.data() + text.size();
    // For an unsigned value from_chars takes neither sign nor leading blank and reports overflow;
    // the test on `at` refuses leftovers, as in "12x".
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && at == end;
}

bool ReadDouble(const std::string& text, double& value)
{
    // On an empty text strtod stops where it started, which is also the end, so the test below
    // would accept it.
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

bool ValidDate(const std::string& text)
{
    return text.size() == 10 && text[4] == '-' && text[7] == '-'
        && text.find_first_not_of("0123456789-") == std::string::npos;
}

} // namespace

std::vector<ScriptSheet> ReadScript(const std::string& script, std::string& error)
{
    std::vector<ScriptSheet> sheets;
    std::istringstream in(script);
    std::string line;
    int lineNumber = 0;
    // Returned by the caller at once, so sheets already read are dropped with the failure.
    const auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::vector<ScriptSheet>();
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty())
            continue;
        const std::vector<std::string> f = Fields(line);
        const std::string& record = f[0];
        if (record == "sheet") {
            if (f.size() != 2 || f[1].empty())
                return fail("a sheet needs its name");
            sheets.push_back({});
            sheets.back().name = Unescape(f[1]);
            continue;
        }
        // The records below write to sheets.back(), which needs an entry.
        if (sheets.empty())
            return fail("'" + record + "' before the first sheet");
        ScriptSheet& sheet = sheets.back();
        if (record == "column") {
            unsigned col = 0;
            double width = 0;
            if (f.size() != 3 || !ReadUnsigned(f[1], col) || !ReadDouble(f[2], width))
                return fail("column takes a column and a width");
            sheet.widths.emplace_back(col, width);
        } else if (record == "freeze") {
            if (f.size() != 3 || !ReadUnsigned(f[1], sheet.freezeRows)
                || !ReadUnsigned(f[2], sheet.freezeCols))
                return fail("freeze takes a row count and a column count");
        } else if (record == "header" || record == "text" || record == "number" || record == "date") {
            ScriptCell cell;
            const std::size_t expected = record == "number" ? 5 : 4;
            if (f.size() != expected || !ReadUnsigned(f[1], cell.row) || !ReadUnsigned(f[2], cell.col))
                return fail(record + " takes a row, a column and a value");
            if (record == "number") {
                cell.kind = CellKind::Number;
                if (!ReadDouble(f[3], cell.number))
                    return fail("'" + f[3] + "' is not a number");
                cell.format = Unescape(f[4]);
            } else if (record == "date") {
                cell.kind = CellKind::Date;
                cell.text = f[3];
                if (!ValidDate(cell.text))
                    return fail("'" + f[3] + "' is not a date YYYY-MM-DD");
            } else {
                cell.kind = record == "header" ? CellKind::Header : CellKind::Text;
                cell.text = Unescape(f[3]);
            }
            sheet.cells.push_back(std::move(cell));
        } else {
            return fail("unknown record '" + record + "'");
        }
    }
    // Reached without a failure when the script is empty or holds only empty lines.
    if (sheets.empty() && error.empty())
        error = "no sheet";
    return sheets;
}

} // namespace nimbel::xlsx
