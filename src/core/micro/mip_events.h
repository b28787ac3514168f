#pragma once
// The rain events of a micropollutant's fate run, one row each of RESMIP.DBF. The run always
// has one event open; a step that ends a long dry spell closes it and opens the next, and dry
// steps belong to the event before them.

#include <QDate>
#include <QString>

#include <vector>

namespace nimbel::store {
class Table;
}

namespace nimbel::micro {

// The event mean concentrations are weighted by flow, as storm-water practice compares inlet
// and outlet: the mass that came in or left over the volume that carried it.
struct MipEvent {
    double InletMass = 0; // mg, total inlet concentration x the record's INFLOW, over the steps
    double InletVolume = 0; // m3, the records' INFLOW
    double OutletMass = 0; // mg, outlet concentration x the orifice outflow, over the steps
    double OutletVolume = 0; // m3, orifice outflow of both compartments
    double OutletMax = 0; // ug/L, highest outlet concentration of the filter
    double InflowSum = 0; // m3, inflow of the steps (f1 with its merged pond, and f2)
    QDate StartDate, EndDate;
    QString StartTime, EndTime;
    int Steps = 0;

    // Event mean inlet concentration (ug/L); 0 for an event without inflow.
    double InletConcentration() const { return InletVolume > 0 ? InletMass / InletVolume : 0.0; }
    // Event mean outlet concentration (ug/L); 0 for an event without outflow.
    double OutletConcentration() const { return OutletVolume > 0 ? OutletMass / OutletVolume : 0.0; }
};

class MipEventList {
public:
    MipEventList() { events_.emplace_back(); }

    // The open event is closed and a new one, all zero, opens.
    void StartEvent() { events_.emplace_back(); }
    // A step joins the open event: the record's total inlet concentration `C_in` (ug/L) and
    // INFLOW `V_rec` (m3), `CTOT` (ug/L) as the step leaves it with the orifice outflow `V_out`
    // (m3), and the inflow of the compartments `inflow` (m3).
    void AddStep(double C_in, double V_rec, double CTOT, double V_out, double inflow, const QDate& date,
        const QString& time);

    const std::vector<MipEvent>& events() const { return events_; }

private:
    std::vector<MipEvent> events_;
};

// One row of RESMIP.DBF (open) per event of micropollutant `n`, numbered from 0.
void WriteResMipRows(store::Table& resmip, int n, const std::vector<MipEvent>& events);

} // namespace nimbel::micro
