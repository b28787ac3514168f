#pragma once
// Storm water of the reference catchment and the wastewater of the reference population.
//
// Runoff: the rain on the impervious share of the catchment (no other loss), routed through a
// linear reservoir so that the outlet flow rises and falls over half an hour rather than with
// each 6-minute step. Concentrations: an event-mean concentration drawn per event (log-normal
// around the median, kept within the published range, lower after a short dry spell), shaped by
// a first flush that decays with the runoff depth since the event began.
//
// Wastewater: a daily volume per population equivalent and daily loads per population
// equivalent, spread over the day by a typical diurnal curve of a small town.

#include "calendar.h"

#include <array>
#include <cstdint>
#include <vector>

namespace nimbel::refgen {

// Order of the quality columns in the files: TSS, COD, NH4-N, NO3.
using Quality = std::array<double, 4>; // mg/l

struct PollutantRange {
    const char* name;
    double median; // mg/l, event mean concentration
    double low; // mg/l
    double high; // mg/l
};

struct CatchmentModel {
    double areaHa = 50; // ha
    double reservoirHours = 0.5; // h, time constant of the linear reservoir
    double emcSpread = 0.45; // standard deviation of the log of the event mean concentration
    double newEventDryHours = 6; // h without rain that end an event
    double buildUpDays = 7; // days of dry weather after which pollutants are fully built up
    double freshShare = 0.6; // share of the event means right after an event
    // First flush: the concentration starts at `firstFlushPeak` event means and decays toward
    // `firstFlushTail` over `firstFlushMm` of runoff (e-fold); over a 5 mm event it averages 1.
    double firstFlushPeak = 2.4;
    double firstFlushTail = 0.43;
    double firstFlushMm = 1.5; // mm
    std::array<PollutantRange, 4> pollutants { {
        { "TSS", 120, 40, 350 },
        { "COD", 90, 30, 250 },
        { "NH4-N", 0.9, 0.2, 3.0 },
        { "NO3", 0.8, 0.2, 2.5 },
    } };
};

struct StormWater {
    std::vector<double> fullyImperviousM3; // m3 per step at 100 % imperviousness
    std::vector<Quality> quality; // mg/l, 0 while there is no runoff
};

StormWater GenerateStormWater(
    const std::vector<double>& rainMm, const CatchmentModel& model, std::uint64_t seed);

struct Population {
    double equivalents = 2000;
    double litresPerDay = 150; // l per population equivalent and day
    Quality gramsPerDay { 90, 120, 10, 0.1 }; // g per population equivalent and day: TSS, COD, NH4-N, NO3
    // Relative flow at each hour of the day (00:00 to 23:00); scaled to a mean of 1.
    std::array<double, 24> hourly { 0.70, 0.55, 0.45, 0.40, 0.40, 0.45, 0.65, 1.00, 1.35, 1.50, 1.45, 1.40,
        1.35, 1.30, 1.20, 1.10, 1.05, 1.05, 1.15, 1.30, 1.35, 1.30, 1.15, 0.95 };
    double loadSwing = 0.3; // concentrations rise with the flow by this share of its swing
};

struct DryWeatherDay {
    std::array<double, kStepsPerDay> m3 {}; // m3 per step
    std::array<Quality, kStepsPerDay> quality {}; // mg/l
};

DryWeatherDay GenerateDryWeather(const Population& population);

} // namespace nimbel::refgen
