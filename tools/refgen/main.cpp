// nimbel-refgen: writes the synthetic reference series shipped beside the programs, and the
// sample own-dataset workbook.
//
//   nimbel-refgen series <folder> [<folder>...]   Source files and README into each folder
//   nimbel-refgen sample <workbook.xlsx> [<minutes> [<years>]]
//                                                 the sample workbook, a row every 6 minutes or the
//                                                 same storms logged every 12, 18, 24, 30, 36, 48,
//                                                 60... minutes (a multiple of 6 that divides a
//                                                 day), over 2 years unless told
#include "reference_files.h"
#include "sample_workbook.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// Steps of 6 minutes per row for `minutes`, or 0 when the value does not fit.
int StepsPerRow(std::string_view minutes)
{
    int value = 0;
    const auto [end, error] = std::from_chars(minutes.data(), minutes.data() + minutes.size(), value);
    if (error != std::errc() || end != minutes.data() + minutes.size() || value < 6 || value % 6 != 0
        || 24 * 60 % value != 0)
        return 0;
    return value / 6;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "series" && argc > 2) {
        std::vector<std::filesystem::path> folders(argv + 2, argv + argc);
        return nimbel::refgen::WriteReferenceSeries(folders) ? 0 : 1;
    }
    if (command == "sample" && argc >= 3 && argc <= 5) {
        const int steps = argc >= 4 ? StepsPerRow(argv[3]) : 1;
        const int years = argc == 5 ? std::atoi(argv[4]) : nimbel::refgen::kSampleYears;
        if (steps < 1) {
            std::fprintf(stderr, "%s: minutes per row: a multiple of 6 that divides a day\n", argv[0]);
            return 2;
        }
        if (years < 1 || years > 100) {
            std::fprintf(stderr, "%s: years from 1 to 100\n", argv[0]);
            return 2;
        }
        return nimbel::refgen::WriteSampleWorkbook(argv[2], steps, years) ? 0 : 1;
    }
    std::fprintf(stderr,
        "usage: %s series <folder>... | sample <workbook.xlsx> [<minutes per row> [<years>]]\n", argv[0]);
    return 2;
}
