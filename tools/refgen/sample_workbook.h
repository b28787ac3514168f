#pragma once
// The sample own-dataset workbook: two years of 6-minute steps of a separate sewer outlet, in the
// import page's column order (date, time, inflow, COD, NH4-N, TSS, NO3) under a header row, dates
// as date cells and times as time cells. Synthetic, from the same models as the reference series.
// Its coarser variants log the same storms every hour (as most utilities do) or at another
// multiple of 6 minutes: each row holds its steps' volume and their flow-weighted concentrations.

#include <filesystem>

namespace nimbel::refgen {

constexpr int kSampleFirstYear = 2023;
constexpr int kSampleYears = 2;
constexpr double kSampleAreaHa = 20; // ha
constexpr int kSampleImperviousness = 50; // %
constexpr const char* kSampleRegion = "3"; // Metz climate

// Rows of 6 minutes (`stepsPerRow` 1) or of `stepsPerRow` x 6 minutes (10: hourly), which must
// divide a day; `years` from the first year on (the shipped sample: kSampleYears). A worksheet
// holds at most 1,048,576 rows, a little under 12 years of 6-minute rows: rows beyond are left
// out, and said.
bool WriteSampleWorkbook(const std::filesystem::path& path, int stepsPerRow = 1, int years = kSampleYears);

} // namespace nimbel::refgen
