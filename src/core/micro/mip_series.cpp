#include "core/micro/mip_series.h"

#include "core/progress.h"
#include "core/store/bulk_writes.h"
#include "core/store/table.h"

namespace nimbel::micro {

namespace {

// The numeric columns after INFLOW, in the table's field order, with their fields.
struct ColumnField {
    const MipColumn* column;
    int field;
};

std::vector<ColumnField> WrittenColumns(const store::Table& t, const MipSeries& s)
{
    std::vector<ColumnField> c;
    const auto add = [&](const char* name, const MipColumn& column) { c.push_back({ &column, t.CheckedFieldNo(name) }); };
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
    for (const auto& [name, columns] : { std::pair { "MSTOCK", &s.MSTOCK }, std::pair { "QMAT", &s.QMAT } }) {
        for (int n = 0; n < 3; ++n) {
            for (int f = 0; f < 2; ++f) {
                const std::string field = std::string(name) + std::to_string(n + 1) + "F" + std::to_string(f + 1);
                add(field.c_str(), (*columns)[static_cast<std::size_t>(n)][static_cast<std::size_t>(f)]);
            }
        }
    }
    for (int n = 0; n < 3; ++n) {
        for (int f = 0; f < 2; ++f) {
            const std::string field = "CDISS" + std::to_string(n + 1) + "F" + std::to_string(f + 1);
            add(field.c_str(), s.CDISS[static_cast<std::size_t>(n)][static_cast<std::size_t>(f)]);
        }
    }
    add("CTOT1", s.CTOT[0]);
    add("CTOT2", s.CTOT[1]);
    add("CTOT3", s.CTOT[2]);
    return c;
}

// Record indices in the order of `tag`, which is left active.
std::vector<std::size_t> RecordsInOrder(store::Table& t, const QString& tag)
{
    std::vector<std::size_t> records;
    t.setIndexOrder(tag);
    for (t.First(); !t.Eof(); t.Next())
        records.push_back(t.RecNo() - 1);
    return records;
}

} // namespace

void MipSeries::AppendRow(const QDate& date, const QString& time, double inflow)
{
    DATEMES.push_back(date);
    TIMEMES.push_back(time);
    INFLOW.push_back(inflow);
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

MipSeries CopyMesureToMesMip(store::Table& mesure, store::Table& mesmip, ProgressSteps& progress)
{
    MipSeries s;
    const long long total = std::max<long long>(mesure.RecordCount(), 1);
    const int fromDate = mesure.CheckedFieldNo("Datemes");
    const int fromTime = mesure.CheckedFieldNo("Timemes");
    const int fromInflow = mesure.CheckedFieldNo("Inflow");
    const int toDate = mesmip.CheckedFieldNo("DATEMES");
    const int toTime = mesmip.CheckedFieldNo("TIMEMES");
    const int toInflow = mesmip.CheckedFieldNo("INFLOW");
    const std::vector<ColumnField> zeros = WrittenColumns(mesmip, s); // their fields only: all 0 here
    {
        store::BulkAppend bulk(mesmip);
        long long done = 0;
        for (mesure.First(); !mesure.Eof(); mesure.Next()) {
            progress.Show(static_cast<int>(100 * done / total));
            mesmip.Append();
            mesmip.SetDate(toDate, mesure.AsDate(fromDate));
            mesmip.SetString(toTime, mesure.AsString(fromTime));
            mesmip.SetFloat(toInflow, mesure.AsFloat(fromInflow));
            for (const ColumnField& c : zeros)
                mesmip.SetFloat(c.field, 0.0);
            mesmip.Post();
            // What the row holds now, as the later passes read it.
            s.AppendRow(mesmip.AsDate(toDate), mesmip.AsString(toTime), mesmip.AsFloat(toInflow));
            ++done;
        }
        bulk.End();
    }
    s.byInflow = RecordsInOrder(mesmip, QStringLiteral("INF"));
    s.byDate = RecordsInOrder(mesmip, QStringLiteral("PK"));
    return s;
}

void WriteMesMip(store::Table& mesmip, const MipSeries& series)
{
    const std::vector<ColumnField> columns = WrittenColumns(mesmip, series);
    mesmip.setIndexOrder(QString());
    {
        store::BulkUpdate bulk(mesmip);
        std::size_t row = 0;
        for (mesmip.First(); !mesmip.Eof() && row < series.size(); mesmip.Next(), ++row) {
            mesmip.Edit();
            for (const ColumnField& c : columns)
                mesmip.SetFloat(c.field, (*c.column)[row]);
            mesmip.Post();
        }
        bulk.End();
    }
    mesmip.setIndexOrder(QStringLiteral("PK"));
}

} // namespace nimbel::micro
