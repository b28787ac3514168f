/*
 * Builds the rows of a calculation in memory and writes them to the table at the end. CopyMesure
 * appends one row per source record, then derives two lists of row indices from the dates and
 * inflows, so the rows themselves are never moved. AppendMesMip pairs the numeric columns with
 * their table fields through WrittenColumns and writes row by row. It indexes each column up to
 * the length of INFLOW, so all columns must stay equally long.
 */
#include "core/micro/mip_series.h"

#include "core/engine/field_rounding.h"
#include "core/progress.h"
#include "core/store/bulk_writes.h"
#include "core/store/table.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace nimbel::micro {

namespace {

// The numeric columns after INFLOW, in the table's field order, with their fields.
struct ColumnField {
    // Points into the series given to WrittenColumns, which must outlive the list.
    const MipColumn* column;
    int field;
};

std::vector<ColumnField> WrittenColumns(const store::Table& t, const MipSeries& s)
{
    std::vector<ColumnField> c;
    const auto add = [&](const char* name, const MipColumn& column) {
        c.push_back({ &column, t.CheckedFieldNo(name) });
    };
    add("VAL", s.VAL);
    add("FREQ", s.FREQ);
    add("CMIP1", s.CMIP[0]);
    add("CMIP2", s.CMIP[1]);
    add("CMIP3", s.CMIP[2]);
    add("CDMIP1", s.CDMIP[0]);
    add("CDMIP2", s.CDMIP[1]);
    add("CDMIP3", s.CDMIP[2]);
    add("VPF1", s.VPF1);
    add("VDF1", s.VDF1);
    add("VRETF1", s.VRETF1);
    add("VBASIN", s.VBASIN);
    add("VPF2", s.VPF2);
    add("VDF2", s.VDF2);
    add("VRETF2", s.VRETF2);
    const std::pair<const char*, const std::array<MipCompartmentColumns, 3>*> perCompartment[]
        = { { "MSTOCK", &s.MSTOCK }, { "QMAT", &s.QMAT }, { "CDISS", &s.CDISS } };
    for (const auto& [name, columns] : perCompartment) {
        for (std::size_t n = 0; n < 3; ++n) {
            for (std::size_t f = 0; f < 2; ++f) {
                // Indices count from 0 but field names from 1: "MSTOCK" with n = 1 and f = 0 gives
                // "MSTOCK2F1".
                const std::string field = name + std::to_string(n + 1) + 'F' + std::to_string(f + 1);
                add(field.c_str(), (*columns)[n][f]);
            }
        }
    }
    add("CTOT1", s.CTOT[0]);
    add("CTOT2", s.CTOT[1]);
    add("CTOT3", s.CTOT[2]);
    return c;
}

} // namespace

void MipSeries::AppendRow(const QDate& date, const QString& time, double inflow)
{
    DATEMES.push_back(date);
    TIMEMES.push_back(time);
    INFLOW.push_back(inflow);
    // A column left out of these lists would stay empty, and AppendMesMip would read past its end.
    for (MipColumn* c : { &VAL, &FREQ, &VPF1, &VDF1, &VRETF1, &VBASIN, &VPF2, &VDF2, &VRETF2 })
        c->push_back(0);
    for (std::size_t n = 0; n < 3; ++n) {
        CMIP[n].push_back(0);
        CDMIP[n].push_back(0);
        CTOT[n].push_back(0);
        for (std::size_t f = 0; f < 2; ++f) {
            MSTOCK[n][f].push_back(0);
            QMAT[n][f].push_back(0);
            CDISS[n][f].push_back(0);
        }
    }
}

MipSeries CopyMesure(store::Table& mesure, ProgressSteps& progress)
{
    MipSeries s;
    const long long total = mesure.RecordCount();
    const int date = mesure.CheckedFieldNo("Datemes");
    const int time = mesure.CheckedFieldNo("Timemes");
    const int inflow = mesure.CheckedFieldNo("Inflow");
    long long done = 0;
    for (mesure.First(); !mesure.Eof(); mesure.Next()) {
        progress.ShowDone(done, total);
        // The inflow is rounded before InflowOrder sees it, so one that the field stores as 0 is
        // left out of that order.
        s.AppendRow(mesure.AsDate(date), mesure.AsString(time),
            engine::AsStoredN206(mesure.AsFloat(inflow), "INFLOW"));
        ++done;
    }
    // Both lists are built once the last row is in; rows appended later would be missing from
    // them.
    s.byDate = DateOrder(s.DATEMES);
    s.byInflow = InflowOrder(s.INFLOW);
    return s;
}

std::vector<std::size_t> DateOrder(const std::vector<QDate>& dates)
{
    std::vector<std::size_t> order(dates.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    // An empty date has the blank key, before every date.
    const auto day = [&](std::size_t r) { return dates[r].isValid() ? dates[r].toJulianDay() : LLONG_MIN; };
    // The indices start in record order and the stable sort keeps them so within a day: 3 May, 2
    // May, 3 May gives 1, 0, 2.
    std::stable_sort(
        order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return day(a) < day(b); });
    return order;
}

std::vector<std::size_t> InflowOrder(const MipColumn& inflows)
{
    std::vector<std::size_t> order;
    // Walking backwards puts the later of two equal inflows first, and the stable sort keeps it
    // there: inflows 5, 0, 7, 5 are collected as 3, 2, 0 and sorted to 2, 3, 0.
    for (std::size_t r = inflows.size(); r-- > 0;) {
        if (inflows[r] != 0)
            order.push_back(r);
    }
    std::stable_sort(
        order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return inflows[a] > inflows[b]; });
    return order;
}

void AppendMesMip(store::Table& mesmip, const MipSeries& series)
{
    const std::vector<ColumnField> columns = WrittenColumns(mesmip, series);
    const int date = mesmip.CheckedFieldNo("DATEMES");
    const int time = mesmip.CheckedFieldNo("TIMEMES");
    const int inflow = mesmip.CheckedFieldNo("INFLOW");
    {
        store::BulkAppend bulk(mesmip, static_cast<std::uint32_t>(series.size()));
        // Rows are written in record order, not through byDate, so records follow the order in
        // which they were copied.
        for (std::size_t row = 0; row < series.size(); ++row) {
            mesmip.Append();
            mesmip.SetDate(date, series.DATEMES[row]);
            mesmip.SetString(time, series.TIMEMES[row]);
            mesmip.SetFloat(inflow, series.INFLOW[row]);
            for (const ColumnField& c : columns)
                mesmip.SetFloat(c.field, (*c.column)[row]);
            mesmip.Post();
        }
        bulk.End();
    }
    mesmip.setIndexOrder(QStringLiteral("PK"));
}

} // namespace nimbel::micro
