/*
 * Simulates rain and storm water for one town and logs them as rows of an Excel sheet, each row
 * covering one or more 6-minute steps. WriteSampleWorkbook runs the two models for the whole
 * period first, then walks the rows in time order, and LogRow condenses the steps of each row. The
 * sheet is streamed to disk, so rows must be written from top to bottom and a finished row cannot
 * be changed.
 */
#include "sample_workbook.h"

#include "calendar.h"
#include "climate_normals.h"
#include "number_text.h"
#include "storm_model.h"
#include "water_quality.h"

#include <xlsxwriter.h>

#include <cstdio>

namespace nimbel::refgen {

namespace {

const TownNormals& SampleTown()
{
    for (const TownNormals& town : RegionTowns())
        if (std::string_view(town.region) == kSampleRegion)
            return town;
    // With no match the first town stands in, so the list must not be empty.
    return RegionTowns().front();
}

// One logged row: the volume of its steps and their flow-weighted concentrations (the plain mean
// over steps without runoff, whose concentrations the models leave at 0).
struct LoggedRow {
    double m3 = 0; // m3 at 100 % imperviousness
    Quality quality {}; // mg/l: TSS, COD, NH4-N, NO3
};

LoggedRow LogRow(const StormWater& water, std::size_t first, int steps)
{
    // A single step is passed on as it is, without the rounding of a multiplication and division
    // by its volume.
    if (steps == 1)
        return { water.fullyImperviousM3[first], water.quality[first] };
    LoggedRow row;
    Quality mass {};
    Quality plain {};
    for (std::size_t i = first; i < first + static_cast<std::size_t>(steps); ++i) {
        row.m3 += water.fullyImperviousM3[i];
        for (std::size_t k = 0; k < mass.size(); ++k) {
            // mg/l times m3 is grams. Steps of 1 m3 at 100 mg/l and 3 m3 at 200 mg/l give 700 g in
            // 4 m3, so 175 mg/l, where the plain mean would say 150.
            mass[k] += water.quality[i][k] * water.fullyImperviousM3[i];
            plain[k] += water.quality[i][k] / steps;
        }
    }
    // The test on the volume also keeps a dry row from dividing by 0.
    for (std::size_t k = 0; k < mass.size(); ++k)
        row.quality[k] = row.m3 > 0 ? mass[k] / row.m3 : plain[k];
    return row;
}

} // namespace

bool WriteSampleWorkbook(const std::filesystem::path& path, int stepsPerRow, int years)
{
    const TownNormals& town = SampleTown();
    // Seeds of their own: the sample is not a copy of the region's reference year.
    const std::uint64_t seed = town.seed ^ 0x5A3C96E1D2B4F078ULL;
    const std::vector<double> rain = GenerateRain(town, kSampleFirstYear, years, seed);
    CatchmentModel catchment;
    catchment.areaHa = kSampleAreaHa;
    const StormWater water = GenerateStormWater(rain, catchment, seed + 1);

    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE; // rows go to the file as they are written
    lxw_workbook* book = workbook_new_opt(path.string().c_str(), &options);
    if (!book) {
        std::fprintf(stderr, "nimbel-refgen: cannot make %s\n", path.string().c_str());
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Series");
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    lxw_format* timeFormat = workbook_add_format(book);
    format_set_num_format(timeFormat, "hh:mm:ss");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);

    const char* header[] = { "Date", "Time", "Inflow (m3 per step)", "COD (mg/l)", "NH4-N (mg/l)",
        "TSS (mg/l)", "NO3 (mg/l)" };
    for (lxw_col_t c = 0; c < 7; ++c)
        worksheet_write_string(sheet, 0, c, header[c], bold);
    worksheet_set_column(sheet, 0, 1, 11, nullptr);
    worksheet_set_column(sheet, 2, 6, 14, nullptr);

    const double share = kSampleImperviousness / 100.0;
    // Must come out whole, or dates and times drift from the steps: 10 steps per row give 24 rows
    // a day.
    const int rowsPerDay = kStepsPerDay / stepsPerRow;
    CivilDate date { kSampleFirstYear, 1, 1 };
    constexpr std::size_t kSheetRows = 1048576; // the header row included
    const std::size_t rows = rain.size() / static_cast<std::size_t>(stepsPerRow);
    for (std::size_t i = 0; i < rows; ++i) {
        // Row i goes to sheet row i + 1, counted from 0 under the header, so the last data row has
        // i = 1,048,574. At the break, i equals the number of rows written.
        if (i + 1 >= kSheetRows) {
            std::fprintf(
                stderr, "nimbel-refgen: %zu of %zu rows fit in a worksheet; the rest is left out\n", i, rows);
            break;
        }
        if (i > 0 && i % static_cast<std::size_t>(rowsPerDay) == 0)
            date = date.Next();
        const auto row = static_cast<lxw_row_t>(i + 1);
        // Times are fractions of a day, stamped at the start of the row's interval. With hourly
        // rows, i = 30 is the second day at 6 / 24 = 0.25, shown as 06:00:00, and covers steps 300
        // to 309.
        const double timeOfDay = static_cast<double>(i % static_cast<std::size_t>(rowsPerDay)) / rowsPerDay;
        worksheet_write_number(sheet, row, 0, static_cast<double>(DaySerial(date)), dateFormat);
        worksheet_write_number(sheet, row, 1, timeOfDay, timeFormat);
        // Values as a logger would give them: a few decimals.
        const LoggedRow logged = LogRow(water, i * static_cast<std::size_t>(stepsPerRow), stepsPerRow);
        const Quality& q = logged.quality; // TSS, COD, NH4-N, NO3
        worksheet_write_number(sheet, row, 2, Rounded(logged.m3 * share, 4), nullptr);
        // The sheet's column order differs from that of Quality, hence the indices 1, 2, 0, 3.
        worksheet_write_number(sheet, row, 3, Rounded(q[1], 1), nullptr);
        worksheet_write_number(sheet, row, 4, Rounded(q[2], 2), nullptr);
        worksheet_write_number(sheet, row, 5, Rounded(q[0], 1), nullptr);
        worksheet_write_number(sheet, row, 6, Rounded(q[3], 2), nullptr);
    }
    // Completes the file and frees the book with its sheet and formats, also on failure, so none
    // of them may be used afterwards.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        std::fprintf(
            stderr, "nimbel-refgen: cannot write %s: %s\n", path.string().c_str(), lxw_strerror(closed));
        return false;
    }
    return true;
}

} // namespace nimbel::refgen
