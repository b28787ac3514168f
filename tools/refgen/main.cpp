// nimbel-refgen: writes the synthetic reference series shipped beside the programs, and the
// sample own-dataset workbook.
//
//   nimbel-refgen series <folder> [<folder>...]   Source files and README into each folder
//   nimbel-refgen sample <workbook.xlsx> [years]   the sample workbook (2 years unless told)
#include "reference_files.h"
#include "sample_workbook.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char** argv)
{
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "series" && argc > 2) {
        std::vector<std::filesystem::path> folders(argv + 2, argv + argc);
        return nimbel::refgen::WriteReferenceSeries(folders) ? 0 : 1;
    }
    if (command == "sample" && (argc == 3 || argc == 4)) {
        const int years = argc == 4 ? std::atoi(argv[3]) : nimbel::refgen::kSampleYears;
        if (years < 1 || years > 100) {
            std::fprintf(stderr, "%s: years from 1 to 100\n", argv[0]);
            return 2;
        }
        return nimbel::refgen::WriteSampleWorkbook(argv[2], years) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: %s series <folder>... | sample <workbook.xlsx> [years]\n", argv[0]);
    return 2;
}
