/*
 * Accumulates a run's time steps into the newest event of the list, then turns the finished list
 * into table rows, where the sums become flow-weighted means.
 */
#include "core/micro/mip_events.h"

#include "core/store/bulk_writes.h"
#include "core/store/table.h"

#include <algorithm>

namespace nimbel::micro {

void MipEventList::AddStep(double C_in, double V_rec, double CTOT, double V_out, double inflow,
    const QDate& date, const QString& time)
{
    // The constructor opens an event, so back() is valid even before any StartEvent().
    MipEvent& e = events_.back();
    // ug/L times m3 gives mg: 20 ug/L in 3 m3 and 40 in 1 m3 sum to 100 mg over 4 m3, a mean of
    // 25.
    e.InletMass += C_in * V_rec;
    e.InletVolume += V_rec;
    e.OutletMass += CTOT * V_out;
    e.OutletVolume += V_out;
    e.OutletMax = std::max(e.OutletMax, CTOT);
    e.InflowSum += inflow;
    // Steps must be incremented after this test, or the start would never be set.
    if (e.Steps == 0) {
        e.StartDate = date;
        e.StartTime = time;
    }
    e.EndDate = date;
    e.EndTime = time;
    ++e.Steps;
}

void WriteResMipRows(store::Table& resmip, int n, const std::vector<MipEvent>& events)
{
    store::BulkAppend bulk(resmip);
    int number = 0;
    for (const MipEvent& e : events) {
        resmip.Append();
        resmip.SetInteger("MIP", n);
        resmip.SetInteger("EVENT", number++);
        resmip.SetFloat("CONCE", e.InletConcentration());
        resmip.SetFloat("CONCS", e.OutletConcentration());
        resmip.SetFloat("CONCSMAX", e.OutletMax);
        resmip.SetFloat("LOAD", e.InflowSum);
        resmip.SetDate("DATEDEB", e.StartDate);
        resmip.SetString("TIMEDEB", e.StartTime);
        resmip.SetDate("DATEFIN", e.EndDate);
        resmip.SetString("TIMEFIN", e.EndTime);
        resmip.Post();
    }
    bulk.End();
}

} // namespace nimbel::micro
