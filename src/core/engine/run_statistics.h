#pragma once
// Statistics of a run: 24-hour moving averages of the outflow concentration and flux, the
// events they are grouped in, and the run's characteristic values at its end.

#include "core/app/rounding.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace nimbel::engine {

struct EventStatistics {
    double event_peak_ma_cc = 0; // mg/l, highest moving-average concentration of the event
    double event_peak_ma_flux = 0; // g/h, highest moving-average flux
    bool event_over = false; // the basin overflowed during the event
    double event_in_tot = 0; // m3, sum of INFLOW of the event's rows
};

class RunStatistics {
public:
    // Windows of Trunc(24 / tstep) steps (at least one: the caller checks tstep); the first
    // event exists from the start.
    RunStatistics(std::size_t windowLength, double tstep, double grace_period);

    // A dry spell longer than the event gap ends: fresh windows and a new current event.
    void StartEvent();
    // The basin overflowed in this step.
    void MarkOverflow() { events_.back().event_over = true; }
    // One step's outflow: V_out in m3, M_outflow = V_out x C_out in g.
    void AddStep(double V_out, double M_outflow);
    // The row's raw INFLOW (m3), after the outflow counters of the step.
    void AddInflow(double INFLOW);

    const std::vector<EventStatistics>& events() const { return events_; }
    double Abs_peak_ma_cc() const { return Abs_peak_ma_cc_; }
    double F_in_tot() const { return F_in_tot_; }

private:
    std::vector<double> ma_cc_; // mg/l, ring window of step concentrations
    std::vector<double> ma_flux_; // g/h, ring window of step fluxes
    double sum_cc_ = 0;
    double sum_flux_ = 0;
    std::size_t k_event_ = 0; // steps since the event start
    std::size_t ring_ = 0; // k_event mod the window length, kept without dividing
    double t_event_ = 0; // h since the event start
    double tstep_; // h
    double grace_period_; // h
    double Abs_peak_ma_cc_ = 0;
    double F_in_tot_ = 0;
    std::vector<EventStatistics> events_;
};

// The largest event peaks among the events whose inflow does not exceed V_design (m3); 0 when
// there is none.
struct EndValues {
    double real_peak_ma_cc = 0; // mg/l
    double real_peak_ma_flux = 0; // g/h
};
EndValues RealPeaks(const std::vector<EventStatistics>& events, double V_design);

inline void RunStatistics::AddStep(double V_out, double M_outflow)
{
    const std::size_t n = ma_cc_.size();
    t_event_ = t_event_ + tstep_;
    const std::size_t j = ring_;
    sum_cc_ = sum_cc_ - ma_cc_[j];
    if (V_out != 0) {
        ma_cc_[j] = app::RoundTo(M_outflow / V_out, 3);
        sum_cc_ = sum_cc_ + ma_cc_[j];
    } else {
        ma_cc_[j] = 0; // a step without outflow lowers the average
    }
    // RoundTo(0 / tstep, 3) is 0: most steps of a year have no outflow.
    const double flux = M_outflow == 0 ? 0.0 : app::RoundTo(M_outflow / tstep_, 3); // g/h
    sum_flux_ = sum_flux_ - ma_flux_[j] + flux;
    ma_flux_[j] = flux;
    k_event_ = k_event_ + 1;
    ring_ = ring_ + 1 == n ? 0 : ring_ + 1;
    if (t_event_ > grace_period_) {
        // Within the first day of an event the average is over the steps it has had so far.
        const auto m = static_cast<double>(std::min(k_event_, n));
        EventStatistics& current = events_.back();
        Abs_peak_ma_cc_ = std::max(sum_cc_ / m, Abs_peak_ma_cc_);
        current.event_peak_ma_cc = std::max(sum_cc_ / m, current.event_peak_ma_cc);
        current.event_peak_ma_flux = std::max(sum_flux_ / m, current.event_peak_ma_flux);
    }
}

} // namespace nimbel::engine
