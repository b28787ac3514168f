#pragma once
// What one calculation ("Next" of the parameter page) leaves for everything that follows it: the
// parameters as they were entered, the facts of the prepared series, the selected year and its
// most loaded windows, the run constants, the grid of areas and the search's outcome. The result
// pages, the report, the micropollutant calculation and the command line take it as an argument.

#include "core/calc/project_parameters.h"
#include "core/intake/critical_period.h"

#include <QDate>
#include <QString>

#include <vector>

namespace nimbel::calc {

struct StudyRecord {
    QString mode; // "OD" own dataset, "AT" applicability test
    ProjectParameters parameters; // as they were at "Next"
    bool Prepared = false; // the series preparation went through
    QDate SelectedYearStart;
    QDate SelectedYearEnd;
    intake::HighestLoadWindows HighestLoadWindows {};
    std::vector<int> AreaList; // m2, own-dataset grid
    double AreaFound = 0; // m2, applicability search
    bool SolutionFound = false;
    int runs = 0; // engine runs made
    double continuity_error_percent = 0; // %, water continuity error of the run where it is largest
    // Copies as they were at "Next".
    double T_NH4 = 0, T_COD = 0, T_TSS = 0, T_NO3 = 0; // mg/L
    double V_design = 0; // m3
    double WetInflowThreshold = 0; // m3 per step
    // Run values.
    double A_min = 0, A_max = 0; // m2
    double hn = 0, hD = 0; // m
    double tstep = 0; // h
    double LongestDryPeriod = 0; // days
};

} // namespace nimbel::calc
