#include "core/engine/run_statistics.h"

#include "core/app/rounding.h"

#include <algorithm>

namespace nimbel::engine {

RunStatistics::RunStatistics(std::size_t windowLength, double tstep, double grace_period)
    : ma_cc_(windowLength, 0.0)
    , ma_flux_(windowLength, 0.0)
    , tstep_(tstep)
    , grace_period_(grace_period)
    , events_(1)
{
}

void RunStatistics::StartEvent()
{
    std::fill(ma_cc_.begin(), ma_cc_.end(), 0.0);
    std::fill(ma_flux_.begin(), ma_flux_.end(), 0.0);
    sum_cc_ = 0;
    sum_flux_ = 0;
    k_event_ = 0;
    t_event_ = 0;
    events_.emplace_back();
}

void RunStatistics::AddStep(double V_out, double M_outflow)
{
    const std::size_t n = ma_cc_.size();
    t_event_ = t_event_ + tstep_;
    const std::size_t j = k_event_ % n;
    sum_cc_ = sum_cc_ - ma_cc_[j];
    if (V_out != 0) {
        ma_cc_[j] = app::RoundTo(M_outflow / V_out, 3);
        sum_cc_ = sum_cc_ + ma_cc_[j];
    } else {
        ma_cc_[j] = 0; // a step without outflow lowers the average
    }
    const double flux = app::RoundTo(M_outflow / tstep_, 3); // g/h
    sum_flux_ = sum_flux_ - ma_flux_[j] + flux;
    ma_flux_[j] = flux;
    k_event_ = k_event_ + 1;
    if (t_event_ > grace_period_) {
        // Within the first day of an event the average is over the steps it has had so far.
        const auto m = static_cast<double>(std::min(k_event_, n));
        EventStatistics& current = events_.back();
        Abs_peak_ma_cc_ = std::max(sum_cc_ / m, Abs_peak_ma_cc_);
        current.event_peak_ma_cc = std::max(sum_cc_ / m, current.event_peak_ma_cc);
        current.event_peak_ma_flux = std::max(sum_flux_ / m, current.event_peak_ma_flux);
    }
}

void RunStatistics::AddInflow(double INFLOW)
{
    F_in_tot_ = F_in_tot_ + INFLOW;
    events_.back().event_in_tot = events_.back().event_in_tot + INFLOW;
}

EndValues RealPeaks(const std::vector<EventStatistics>& events, double V_design)
{
    EndValues end;
    bool found = false;
    for (const EventStatistics& e : events) {
        if (e.event_in_tot > V_design)
            continue;
        end.real_peak_ma_cc = found ? std::max(end.real_peak_ma_cc, e.event_peak_ma_cc) : e.event_peak_ma_cc;
        end.real_peak_ma_flux = found ? std::max(end.real_peak_ma_flux, e.event_peak_ma_flux) : e.event_peak_ma_flux;
        found = true;
    }
    return end;
}

} // namespace nimbel::engine
