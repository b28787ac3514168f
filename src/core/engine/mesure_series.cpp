/*
 * Moves the measurement table between disk and parallel arrays in which one index means one
 * record. Loading resolves the field numbers first, then walks the table and appends to every
 * array together. The nitrogen columns can also be read or written alone, which lets a study
 * refresh them without reloading the rest. That works only while all passes visit the records in
 * the same order.
 */
#include "core/engine/mesure_series.h"

#include "core/app/seasons.h"
#include "core/exceptions.h"
#include "core/store/table.h"

namespace nimbel::engine {

std::uint8_t SeasonIndex(const QDate& date)
{
    const QString code = app::SeasonOfDate(date);
    if (code == QLatin1String("CHAUD"))
        return 0;
    if (code == QLatin1String("INTER"))
        return 1;
    // Any other code counts as 2; there is no error for an unknown season.
    return 2;
}

void MesureSeries::AppendRow(
    const QDate& date, double inflow, double cod, double tkn, double tss, double no3, const QString& time)
{
    DATEMES.push_back(date);
    TIMEMES.push_back(time);
    INFLOW.push_back(inflow);
    COD.push_back(cod);
    TKN.push_back(tkn);
    TSS.push_back(tss);
    NO3.push_back(no3);
    // The zeros keep these columns as long as the others, so a row index is valid in all of them.
    nitrogen.TKNNO3F1.push_back(0.0);
    nitrogen.TKNNO3F2.push_back(0.0);
    nitrogen.VDREMTOTF1.push_back(0.0);
    nitrogen.VDREMTOTF2.push_back(0.0);
    month.push_back(static_cast<std::uint8_t>(date.isValid() ? date.month() : 0));
    season.push_back(SeasonIndex(date));
}

namespace {

// Field numbers looked up once per pass, so the row loops do no search by name.
struct NitrogenFields {
    int f1, f2, r1, r2;
    explicit NitrogenFields(const store::Table& t)
        : f1(t.CheckedFieldNo("TKNNO3F1"))
        , f2(t.CheckedFieldNo("TKNNO3F2"))
        , r1(t.CheckedFieldNo("VDREMTOTF1"))
        , r2(t.CheckedFieldNo("VDREMTOTF2"))
    {
    }
};

} // namespace

MesureSeries LoadMesureSeries(store::Table& t)
{
    const int date = t.CheckedFieldNo("DATEMES");
    const int time = t.CheckedFieldNo("TIMEMES");
    const int inflow = t.CheckedFieldNo("INFLOW");
    const int cod = t.CheckedFieldNo("COD");
    const int tkn = t.CheckedFieldNo("TKN");
    const int tss = t.CheckedFieldNo("TSS");
    const int no3 = t.CheckedFieldNo("NO3");
    const NitrogenFields n(t);
    MesureSeries s;
    // Without an index the table is walked in record order, which ties array position to record.
    t.setIndexOrder({});
    for (t.First(); !t.Eof(); t.Next()) {
        s.AppendRow(t.AsDate(date), t.AsFloat(inflow), t.AsFloat(cod), t.AsFloat(tkn), t.AsFloat(tss),
            t.AsFloat(no3), t.AsString(time));
        // AppendRow has just pushed zeros here, so the stored values replace the last element.
        s.nitrogen.TKNNO3F1.back() = t.AsFloat(n.f1);
        s.nitrogen.TKNNO3F2.back() = t.AsFloat(n.f2);
        s.nitrogen.VDREMTOTF1.back() = t.AsFloat(n.r1);
        s.nitrogen.VDREMTOTF2.back() = t.AsFloat(n.r2);
    }
    t.First();
    return s;
}

NitrogenColumns LoadNitrogenColumns(store::Table& t)
{
    const NitrogenFields n(t);
    NitrogenColumns c;
    t.setIndexOrder({});
    for (t.First(); !t.Eof(); t.Next()) {
        c.TKNNO3F1.push_back(t.AsFloat(n.f1));
        c.TKNNO3F2.push_back(t.AsFloat(n.f2));
        c.VDREMTOTF1.push_back(t.AsFloat(n.r1));
        c.VDREMTOTF2.push_back(t.AsFloat(n.r2));
    }
    t.First();
    return c;
}

void WriteNitrogenColumns(store::Table& t, const NitrogenColumns& c)
{
    // Checked before the first edit, so a mismatch changes no row and the loop cannot index past
    // the columns. The size is that of TKNNO3F1; the other three must match it.
    if (t.RecordCount() != c.size())
        throw EInvalidOperation(QStringLiteral("MESURE.DBF holds %1 rows, the nitrogen columns %2")
                                    .arg(t.RecordCount())
                                    .arg(c.size()));
    const NitrogenFields n(t);
    t.setIndexOrder({});
    t.BeginBulkUpdate(); // every row is rewritten: one write at the end
    std::size_t row = 0;
    for (t.First(); !t.Eof(); t.Next(), ++row) {
        t.Edit();
        t.SetFloat(n.f1, c.TKNNO3F1[row]);
        t.SetFloat(n.f2, c.TKNNO3F2[row]);
        t.SetFloat(n.r1, c.VDREMTOTF1[row]);
        t.SetFloat(n.r2, c.VDREMTOTF2[row]);
        t.Post();
    }
    t.EndBulkUpdate();
    t.First();
}

} // namespace nimbel::engine
