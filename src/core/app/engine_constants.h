#pragma once
// The run-wide settings of the sizing engine. A study starts from these defaults; the
// calculation driver and the series preparation set the run-dependent ones into the study
// record, which start at 0 (hD has a default), and every run takes a copy and never writes them.

namespace nimbel::app {

struct EngineConstants {
    double hD = 0.3; // m, height of the drainage layer (run-dependent)
    double por_D = 0.2; // -, porosity of the drainage layer
    double WetInflowThreshold = 0.05; // m3 per step: a step is wet above it
    double A_ori_top_to_bottom = 0.0; // -, top to bottom orifice area ratio (run-dependent)
    double F_Limit_base = 0.0; // m/h, maximum outflow per m2 of filter (run-dependent)
    double LongestDryPeriod = 0.0; // days, start value of the dry-time counters (run-dependent)
    double g = 9.83; // m/s2, gravity of the orifice law: 9.83 in this model, not 9.81
    double h_cc = 0.33; // m, cross connection above the f1 surface
    double h_ori_top = 0.5; // m, level of the top orifice
    double h_basin_ref = 2.3; // m, reference height of the basin term of the head
    double hn = 0.0; // m, depth of filter material (run-dependent)
    double h_max = 0.0; // m, maximum water height above the filters (run-dependent)
    double h_wall = 0.8; // m, wall around the filter
    double Cd = 0.61199; // -, discharge coefficient of the orifices
    double h_ori_design = 1.6; // m, head at which the orifices pass the design outflow
    double tstep = 0.0; // h, time step of the series (run-dependent)
    double por_F = 0.33; // -, porosity of the filter material
    double V_D_gr = 0.03333; // -, share of the drainage layer held against gravity
    double V_P_gr = 0.03333; // -, share of the filter volume held against gravity
    int inter_event_hours = 24; // h, a longer dry spell starts a new event
    double K = 0.0; // m/h, infiltration rate of shortcut areas (run-dependent)

    bool operator==(const EngineConstants&) const = default;
};

} // namespace nimbel::app
