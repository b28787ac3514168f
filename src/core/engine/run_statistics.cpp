/*
 * Groups a run's steps into events and picks the characteristic peaks at the end. StartEvent opens
 * a new current event, which AddStep and AddInflow then update through the back of the list.
 */
#include "core/engine/run_statistics.h"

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

// Windows, sums and ring position must be reset together, since AddStep subtracts the old slot
// from the sum. Total inflow and absolute peak span the whole run and stay.
void RunStatistics::StartEvent()
{
    std::fill(ma_cc_.begin(), ma_cc_.end(), 0.0);
    std::fill(ma_flux_.begin(), ma_flux_.end(), 0.0);
    sum_cc_ = 0;
    sum_flux_ = 0;
    k_event_ = 0;
    ring_ = 0;
    t_event_ = 0;
    events_.emplace_back();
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
        // An inflow equal to V_design still counts: with 100, an event of 100 is kept and one of
        // 101 skipped.
        if (e.event_in_tot > V_design)
            continue;
        end.real_peak_ma_cc = found ? std::max(end.real_peak_ma_cc, e.event_peak_ma_cc) : e.event_peak_ma_cc;
        end.real_peak_ma_flux
            = found ? std::max(end.real_peak_ma_flux, e.event_peak_ma_flux) : e.event_peak_ma_flux;
        found = true;
    }
    return end;
}

} // namespace nimbel::engine
