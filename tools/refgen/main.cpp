// nimbel-refgen: writes the synthetic reference series shipped beside the programs, and the
// sample own-dataset workbook.
//
//   nimbel-refgen series <folder> [<folder>...]   Source files and README into each folder
//   nimbel-refgen sample <workbook.xlsx>           the sample workbook
//   nimbel-refgen sample-hourly <workbook.xlsx>    the same storms logged every hour
#include "reference_files.h"
#include "sample_workbook.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv)
{
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "series" && argc > 2) {
        std::vector<std::filesystem::path> folders(argv + 2, argv + argc);
        return nimbel::refgen::WriteReferenceSeries(folders) ? 0 : 1;
    }
    if (command == "sample" && argc == 3)
        return nimbel::refgen::WriteSampleWorkbook(argv[2]) ? 0 : 1;
    if (command == "sample-hourly" && argc == 3)
        return nimbel::refgen::WriteSampleWorkbook(argv[2], 10) ? 0 : 1;
    std::fprintf(stderr,
        "usage: %s series <folder>... | sample <workbook.xlsx> | sample-hourly <workbook.xlsx>\n", argv[0]);
    return 2;
}
