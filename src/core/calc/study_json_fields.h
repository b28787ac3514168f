#pragma once
// The fields of a saved study by the names they have in the program, each with the range a value
// read back may take: the one list the writer and the reader of STUDY.JSON both walk.

#include "core/app/engine_constants.h"
#include "core/calc/project_parameters.h"
#include "core/calc/study_record.h"

#include <limits>

namespace nimbel::calc::study_json {

// The layout of the file; a file of another layout is not read. 2: the checksum, IMPORT.DBF's
// content in the fingerprint.
inline constexpr int kFormat = 2;

inline constexpr double kHuge = std::numeric_limits<double>::max();

// A field of a part of the record, by the name it has in the program, with the range a value read
// back may take (a constant the program never changes has its own value as both ends).
template <typename Owner, typename Value> struct Member {
    const char* name;
    Value Owner::*member;
    double min = -kHuge;
    double max = kHuge;
};

inline constexpr app::EngineConstants kDefaults {};

template <typename Value>
constexpr Member<app::EngineConstants, Value> Fixed(const char* name, Value app::EngineConstants::*member)
{
    return { name, member, static_cast<double>(kDefaults.*member), static_cast<double>(kDefaults.*member) };
}

// The parameters' ranges are those of the page (ProjectParametersProblem), checked as a whole.
inline const Member<ProjectParameters, double> kParameterNumbers[] = {
    { "F_out_max", &ProjectParameters::F_out_max },
    { "V_design", &ProjectParameters::V_design },
    { "A_land", &ProjectParameters::A_land },
    { "A_ori_top_to_bottom", &ProjectParameters::A_ori_top_to_bottom },
    { "NH4_N_threshold", &ProjectParameters::NH4_N_threshold },
    { "NO3_threshold", &ProjectParameters::NO3_threshold },
};
inline const Member<ProjectParameters, int> kParameterIntegers[] = {
    { "COD_threshold", &ProjectParameters::COD_threshold },
    { "TSS_threshold", &ProjectParameters::TSS_threshold },
    { "Wetland_type", &ProjectParameters::Wetland_type },
    { "A_catch", &ProjectParameters::A_catch },
    { "PE", &ProjectParameters::PE },
    { "Flow_ret", &ProjectParameters::Flow_ret },
    { "NbDiv", &ProjectParameters::NbDiv },
    { "Precision", &ProjectParameters::Precision },
    { "CustomPer", &ProjectParameters::CustomPer },
};
inline const Member<ProjectParameters, QString> kParameterTexts[] = {
    { "Coderegion", &ProjectParameters::Coderegion },
    { "Land_use", &ProjectParameters::Land_use },
    { "Imp_coef", &ProjectParameters::Imp_coef },
};

// The run-dependent constants within what the driver and the series preparation set (hD between
// its bounds, hn from the COD threshold, F_Limit_base of one network or the other, tstep from a
// minute to a day); the others are the program's own.
inline const Member<app::EngineConstants, double> kConstantNumbers[] = {
    { "hD", &app::EngineConstants::hD, 0.3, 0.4 },
    Fixed("por_D", &app::EngineConstants::por_D),
    Fixed("WetInflowThreshold", &app::EngineConstants::WetInflowThreshold),
    { "A_ori_top_to_bottom", &app::EngineConstants::A_ori_top_to_bottom, 0, 1e3 },
    { "F_Limit_base", &app::EngineConstants::F_Limit_base, 0.072, 0.18 },
    { "LongestDryPeriod", &app::EngineConstants::LongestDryPeriod, 0, 1e6 },
    Fixed("g", &app::EngineConstants::g),
    Fixed("h_cc", &app::EngineConstants::h_cc),
    Fixed("h_ori_top", &app::EngineConstants::h_ori_top),
    Fixed("h_basin_ref", &app::EngineConstants::h_basin_ref),
    { "hn", &app::EngineConstants::hn, 0.45, 0.6 },
    { "h_max", &app::EngineConstants::h_max, 9.0, 9.0 },
    Fixed("h_wall", &app::EngineConstants::h_wall),
    Fixed("Cd", &app::EngineConstants::Cd),
    Fixed("h_ori_design", &app::EngineConstants::h_ori_design),
    { "tstep", &app::EngineConstants::tstep, 1.0 / 60, 24 },
    Fixed("por_F", &app::EngineConstants::por_F),
    Fixed("V_D_gr", &app::EngineConstants::V_D_gr),
    Fixed("V_P_gr", &app::EngineConstants::V_P_gr),
    { "K", &app::EngineConstants::K, 3.6, 3.6 },
};
inline const Member<app::EngineConstants, int> kConstantIntegers[] = {
    Fixed("inter_event_hours", &app::EngineConstants::inter_event_hours),
};

inline const Member<StudyRecord, double> kRecordNumbers[] = {
    { "tstep_logged", &StudyRecord::tstep_logged, 1.0 / 60, 24 },
    { "A_min", &StudyRecord::A_min, 0, 1e8 },
    { "A_max", &StudyRecord::A_max, 0, 1e8 },
    { "AreaFound", &StudyRecord::AreaFound, 0, 1e8 },
    { "continuity_error_percent", &StudyRecord::continuity_error_percent },
    { "T_NH4", &StudyRecord::T_NH4, 0, 1e5 },
    { "T_COD", &StudyRecord::T_COD, 0, 1e5 },
    { "T_TSS", &StudyRecord::T_TSS, 0, 1e5 },
    { "T_NO3", &StudyRecord::T_NO3, 0, 1e5 },
    { "V_design", &StudyRecord::V_design, 0, 1e7 },
};
inline const Member<StudyRecord, int> kRecordIntegers[] = {
    { "Drought_days", &StudyRecord::Drought_days, 0, 1e6 },
    { "runs", &StudyRecord::runs, 0, 1e8 },
};

} // namespace nimbel::calc::study_json
