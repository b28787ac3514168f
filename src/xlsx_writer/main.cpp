// nimbel-xlsx-writer: writes a workbook described on standard input (see workbook_script.h) to the
// .xlsx file named on its command line. Exit status 0 when written, 1 when the workbook could not
// be written, 2 when the description does not read; the reason goes to standard error.
//
// Why a program of its own: libxlsxwriter zips through the system minizip, while QuaZip, which
// the programs use to read workbooks, exports minizip's function names for its own copy. In one
// process the copy loaded first serves both libraries and the other one crashes. The programs
// therefore run this small program, which links libxlsxwriter alone.
#include "xlsx_writer/workbook_script.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <map>
#include <string>

namespace {

using nimbel::xlsx::CellKind;
using nimbel::xlsx::ScriptCell;
using nimbel::xlsx::ScriptSheet;

// The formats of one workbook, made once each.
class Formats {
public:
    explicit Formats(lxw_workbook* book)
        : book_(book)
    {
        header_ = workbook_add_format(book);
        format_set_bold(header_);
        format_set_bg_color(header_, 0xDCE6F1);
        format_set_bottom(header_, LXW_BORDER_THIN);
        format_set_text_wrap(header_);
        format_set_align(header_, LXW_ALIGN_VERTICAL_TOP);
        date_ = workbook_add_format(book);
        format_set_num_format(date_, "dd/mm/yyyy");
    }

    lxw_format* Header() const { return header_; }
    lxw_format* Date() const { return date_; }
    lxw_format* Number(const std::string& code)
    {
        if (code.empty())
            return nullptr;
        auto it = numbers_.find(code);
        if (it == numbers_.end()) {
            lxw_format* format = workbook_add_format(book_);
            format_set_num_format(format, code.c_str());
            it = numbers_.emplace(code, format).first;
        }
        return it->second;
    }

private:
    lxw_workbook* book_;
    lxw_format* header_ = nullptr;
    lxw_format* date_ = nullptr;
    std::map<std::string, lxw_format*> numbers_;
};

lxw_error WriteCell(lxw_worksheet* sheet, const ScriptCell& cell, Formats& formats)
{
    switch (cell.kind) {
    case CellKind::Header:
        return worksheet_write_string(
            sheet, cell.row, static_cast<lxw_col_t>(cell.col), cell.text.c_str(), formats.Header());
    case CellKind::Text:
        return worksheet_write_string(
            sheet, cell.row, static_cast<lxw_col_t>(cell.col), cell.text.c_str(), nullptr);
    case CellKind::Number:
        return worksheet_write_number(
            sheet, cell.row, static_cast<lxw_col_t>(cell.col), cell.number, formats.Number(cell.format));
    case CellKind::Date: {
        lxw_datetime date {};
        date.year = std::stoi(cell.text.substr(0, 4));
        date.month = std::stoi(cell.text.substr(5, 2));
        date.day = std::stoi(cell.text.substr(8, 2));
        return worksheet_write_datetime(
            sheet, cell.row, static_cast<lxw_col_t>(cell.col), &date, formats.Date());
    }
    }
    return LXW_NO_ERROR;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WORKBOOK.xlsx < description\n", argv[0]);
        return 2;
    }
    const std::string script((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    std::string error;
    const std::vector<ScriptSheet> sheets = nimbel::xlsx::ReadScript(script, error);
    if (sheets.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    lxw_workbook* book = workbook_new(argv[1]);
    if (!book) {
        std::fprintf(stderr, "the workbook cannot be made\n");
        return 1;
    }
    Formats formats(book);
    for (const ScriptSheet& s : sheets) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, s.name.c_str());
        if (!sheet) {
            std::fprintf(stderr, "the sheet name '%s' is not allowed\n", s.name.c_str());
            workbook_close(book);
            std::remove(argv[1]);
            return 2;
        }
        for (const auto& [col, width] : s.widths)
            worksheet_set_column(
                sheet, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col), width, nullptr);
        if (s.freezeRows > 0 || s.freezeCols > 0)
            worksheet_freeze_panes(sheet, s.freezeRows, static_cast<lxw_col_t>(s.freezeCols));
        for (const ScriptCell& cell : s.cells) {
            const lxw_error result = WriteCell(sheet, cell, formats);
            if (result != LXW_NO_ERROR) {
                std::fprintf(stderr, "sheet '%s', row %u, column %u: %s\n", s.name.c_str(), cell.row + 1,
                    cell.col + 1, lxw_strerror(result));
                workbook_close(book);
                std::remove(argv[1]);
                return 2;
            }
        }
    }
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        std::fprintf(stderr, "%s\n", lxw_strerror(closed));
        return 1;
    }
    return 0;
}
