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

struct MipEvent {
    double InletSum = 0; // ug/L, the steps' total inlet concentrations
    double OutletMax = 0; // ug/L, highest outlet concentration of the filter
    double InflowSum = 0; // m3, inflow of the steps (f1 with its merged pond, and f2)
    QDate StartDate, EndDate;
    QString StartTime, EndTime;
    int Steps = 0;

    // Mean inlet concentration over the event's steps; 0 for an event without steps.
    double InletConcentration() const { return Steps == 0 ? 0.0 : InletSum / Steps; }
};

class MipEventList {
public:
    MipEventList() { events_.emplace_back(); }

    // The open event is closed and a new one, all zero, opens.
    void StartEvent() { events_.emplace_back(); }
    // A step joins the open event; `CTOT` as the step leaves it.
    void AddStep(double C_in, double CTOT, double inflow, const QDate& date, const QString& time);

    const std::vector<MipEvent>& events() const { return events_; }

private:
    std::vector<MipEvent> events_;
};

// One row of RESMIP.DBF (open) per event of micropollutant `n`, numbered from 0.
void WriteResMipRows(store::Table& resmip, int n, const std::vector<MipEvent>& events);

} // namespace nimbel::micro
