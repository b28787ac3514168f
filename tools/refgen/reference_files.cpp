/*
 * Turns the rain, storm-water and dry-weather models into semicolon-separated year files, one per
 * region and imperviousness, with a README beside them. WriteReferenceSeries first builds the row
 * parts that do not depend on the region; two threads then take regions from a shared counter, and
 * WriteRegionFiles joins those parts with the region's own text. The README waits for both threads
 * because it needs the figures of each region. The other folders come last, as they receive links
 * to or copies of finished files.
 */
#include "reference_files.h"

#include "climate_normals.h"
#include "number_text.h"
#include "source_readme.h"
#include "storm_model.h"
#include "water_quality.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace nimbel::refgen {

namespace {

// Seventeen names, in the order in which WriteRegionFiles joins a row: step start, rain, storm
// flow and quality, fixed columns, dry weather.
constexpr char kHeader[] = "N;DATE;TIME;RAIN_MM;Q_STORM_M3;TSS_STORM;COD_STORM;NH4N_STORM;NO3_STORM;AREA_HA;"
                           "IMPERVIOUSNESS;PE;Q_DRY_M3;TSS_DRY;COD_DRY;NH4N_DRY;NO3_DRY\n";
constexpr int kQualityDecimals[] = { 1, 1, 2, 2 }; // TSS, COD, NH4-N, NO3

void AppendTwoDigits(std::string& out, int value)
{
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

// Leaves a ';' after the last value too; MakeSharedColumns relies on it when it ends the row.
void AppendQuality(std::string& out, const Quality& quality)
{
    for (std::size_t k = 0; k < quality.size(); ++k) {
        AppendNumber(out, quality[k], kQualityDecimals[k]);
        out += ';';
    }
}

// What every file shares: "A;B;C;" of each step and "M;N;O;P;Q" of each step of the day.
struct SharedColumns {
    std::vector<std::string> stepStart;
    std::vector<std::string> dryWeather;
};

SharedColumns MakeSharedColumns(const DryWeatherDay& dry)
{
    SharedColumns columns;
    CivilDate date { kReferenceYear, 1, 1 };
    const int steps = DaysInYear(kReferenceYear) * kStepsPerDay;
    columns.stepStart.reserve(static_cast<std::size_t>(steps));
    for (int i = 0; i < steps; ++i) {
        // Step 0 is already on 1 January. Index 251 is 240 + 11, so it gives
        // "252;02/01/2024;01:06:00;".
        if (i > 0 && i % kStepsPerDay == 0)
            date = date.Next();
        const int minute = i % kStepsPerDay * 6;
        std::string text = std::to_string(i + 1) + ';';
        AppendTwoDigits(text, date.day);
        text += '/';
        AppendTwoDigits(text, date.month);
        text += '/' + std::to_string(date.year) + ';';
        AppendTwoDigits(text, minute / 60);
        text += ':';
        AppendTwoDigits(text, minute % 60);
        text += ":00;";
        columns.stepStart.push_back(std::move(text));
    }
    for (int s = 0; s < kStepsPerDay; ++s) {
        std::string text;
        AppendNumber(text, dry.m3[static_cast<std::size_t>(s)], 3);
        text += ';';
        AppendQuality(text, dry.quality[static_cast<std::size_t>(s)]);
        // The separator left by AppendQuality becomes the line end, as these are the last columns
        // of a row.
        text.back() = '\n';
        columns.dryWeather.push_back(std::move(text));
    }
    return columns;
}

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so the test after it also catches a failed last write, besides a
    // failed open.
    file.close();
    if (!file) {
        std::fprintf(stderr, "nimbel-refgen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

bool WriteRegionFiles(const TownNormals& town, const SharedColumns& shared,
    const std::filesystem::path& folder, TownFigures& figures)
{
    const std::vector<double> rain = GenerateRain(town, kReferenceYear, 1, town.seed);
    // The changed seed gives the water-quality draws a stream other than the rain's, while both
    // repeat from run to run.
    const StormWater water = GenerateStormWater(rain, CatchmentModel {}, town.seed ^ 0xA5A5A5A5A5A5A5A5ULL);
    figures = SummariseRain(town, rain);
    // Rain and storm-water quality of each step as text, shared by the region's nine files.
    std::vector<std::string> rainText(rain.size());
    for (std::size_t i = 0; i < rain.size(); ++i) {
        AppendNumber(rainText[i], rain[i], 3);
        rainText[i] += ';';
    }
    std::vector<std::string> quality(rain.size());
    for (std::size_t i = 0; i < rain.size(); ++i)
        AppendQuality(quality[i], water.quality[i]);

    for (const int imperviousness : kImperviousness) {
        // Area and population repeat the defaults of CatchmentModel and Population, so they must
        // change together.
        const std::string fixedColumns = "50;" + std::to_string(imperviousness) + ";2000;";
        const double share = imperviousness / 100.0;
        std::string text;
        text.reserve(rain.size() * 72);
        text += kHeader;
        for (std::size_t i = 0; i < rain.size(); ++i) {
            text += shared.stepStart[i];
            text += rainText[i];
            // Runoff is proportional to the impervious share, so one simulation at 100 % serves
            // the nine files: at 25 % a step of 8 m3 becomes 2 m3. Concentrations stay as they
            // are.
            AppendNumber(text, water.fullyImperviousM3[i] * share, 4);
            text += ';';
            text += quality[i];
            text += fixedColumns;
            text += shared.dryWeather[i % kStepsPerDay];
        }
        const std::string name = std::string(town.region) + std::to_string(imperviousness) + ".csv";
        if (!WriteText(folder / name, text))
            return false;
    }
    return true;
}

// The same file in another folder: a hard link where the file system allows it, else a copy.
bool Mirror(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code error;
    // A hard link cannot replace an existing name, so the old one goes first. An error here is
    // overwritten by the link call's result.
    std::filesystem::remove(to, error);
    std::filesystem::create_hard_link(from, to, error);
    if (!error)
        return true;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        std::fprintf(
            stderr, "nimbel-refgen: cannot copy %s: %s\n", to.string().c_str(), error.message().c_str());
    return !error;
}

} // namespace

bool WriteReferenceSeries(const std::vector<std::filesystem::path>& folders)
{
    if (folders.empty())
        return false;
    for (const auto& folder : folders) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            std::fprintf(stderr, "nimbel-refgen: cannot make %s: %s\n", folder.string().c_str(),
                error.message().c_str());
            return false;
        }
    }
    const Population population;
    const SharedColumns shared = MakeSharedColumns(GenerateDryWeather(population));
    const auto& towns = RegionTowns();
    std::array<TownFigures, 5> figures {};

    // Regions in parallel, two at a time: the machine that builds is shared.
    std::atomic<std::size_t> next { 0 };
    std::atomic<bool> ok { true };
    const auto work = [&] {
        // Each index is handed out once, so a region's files and its figures slot belong to one
        // thread and need no lock. A failed region does not stop the others.
        for (std::size_t r = next++; r < towns.size(); r = next++)
            if (!WriteRegionFiles(towns[r], shared, folders.front(), figures[r]))
                ok = false;
    };
    std::thread helper(work);
    work();
    // After the join, ok and figures are final and can be read by this thread alone.
    helper.join();
    if (!ok)
        return false;

    const std::string readme = SourceReadme(figures, population, CatchmentModel {}, StormModel {});
    for (const auto& folder : folders)
        if (!WriteText(folder / "README.md", readme))
            return false;
    // Starts at 1, since the first folder holds the originals. The name must be built as in
    // WriteRegionFiles.
    for (std::size_t f = 1; f < folders.size(); ++f)
        for (const TownNormals& town : towns)
            for (const int imperviousness : kImperviousness) {
                const std::string name = std::string(town.region) + std::to_string(imperviousness) + ".csv";
                if (!Mirror(folders.front() / name, folders[f] / name))
                    return false;
            }
    return true;
}

} // namespace nimbel::refgen
