#pragma once
// The reference series files Source/<region><imperviousness>.csv and the README beside them.

#include <filesystem>
#include <vector>

namespace nimbel::refgen {

constexpr int kReferenceYear = 2024; // a leap year: 87,840 steps of 6 minutes
constexpr int kImperviousness[] = { 25, 30, 40, 50, 60, 70, 75, 80, 90 }; // % of the catchment

// Writes the 45 files and README.md into the first folder and links (or copies) them into the
// others. Returns false with a message on stderr when a file cannot be written.
bool WriteReferenceSeries(const std::vector<std::filesystem::path>& folders);

} // namespace nimbel::refgen
