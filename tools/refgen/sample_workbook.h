#pragma once
// The sample own-dataset workbook: two years of 6-minute steps of a separate sewer outlet, in the
// import page's column order (date, time, inflow, COD, NH4-N, TSS, NO3) under a header row, dates
// as date cells and times as time cells. Synthetic, from the same models as the reference series.

#include <filesystem>

namespace nimbel::refgen {

constexpr int kSampleFirstYear = 2023;
constexpr int kSampleYears = 2;
constexpr double kSampleAreaHa = 20; // ha
constexpr int kSampleImperviousness = 50; // %
constexpr const char* kSampleRegion = "3"; // Metz climate

// `years` from the first year on (the shipped sample: kSampleYears). A worksheet holds at most
// 1,048,576 rows, a little under 12 years of 6-minute steps: rows beyond are left out, and said.
bool WriteSampleWorkbook(const std::filesystem::path& path, int years = kSampleYears);

} // namespace nimbel::refgen
