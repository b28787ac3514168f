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

bool WriteSampleWorkbook(const std::filesystem::path& path);

} // namespace nimbel::refgen
