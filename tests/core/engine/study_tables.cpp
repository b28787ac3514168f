// Support of the engine tests (no tests here).
#include "study_tables.h"

#include "core/tables/table_layouts.h"
#include "core/tables/work_table.h"

#include <QTime>
#include <cmath>

namespace nimbel::test {

// The header declares dir before the tables, so the folder exists before any file is created in it
// and is removed only after the tables are destroyed.
StudyTables::StudyTables()
{
    tables::CreateWorkTable(evInf, dir.file("EVINF.DBF"), tables::EvInfLayout(), tables::EvInfTags());
    tables::CreateWorkTable(
        resultat, dir.file("RESULTAT.DBF"), tables::ResultatLayout(), tables::ResultatTags());
    tables::CreateWorkTable(
        resultatb, dir.file("RESULTATB.DBF"), tables::ResultatbLayout(), tables::ResultatbTags());
    tables::CreateWorkTable(mesure, dir.file("MESURE.DBF"), tables::MesureLayout(), {});
}

// Each column, the nitrogen ones included, must hold at least s.size() values. A second call adds
// its rows after the existing ones, with times starting again at 00:00:00.
void StudyTables::FillMesure(const engine::MesureSeries& s, double tstep)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Rounded to whole seconds, then wrapped at midnight: row 25 at a 1 h step gives 90000 %
        // 86400 = 3600, so 01:00:00. The date comes from the series, not from this wrap.
        const auto seconds = static_cast<int>(std::llround(static_cast<double>(i) * tstep * 3600)) % 86400;
        mesure.Append();
        mesure.SetDate("DATEMES", s.DATEMES[i]);
        mesure.SetString("TIMEMES", QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss")));
        mesure.SetFloat("INFLOW", s.INFLOW[i]);
        mesure.SetFloat("COD", s.COD[i]);
        mesure.SetFloat("TKN", s.TKN[i]);
        mesure.SetFloat("TSS", s.TSS[i]);
        mesure.SetFloat("NO3", s.NO3[i]);
        mesure.SetFloat("TKNNO3F1", s.nitrogen.TKNNO3F1[i]);
        mesure.SetFloat("TKNNO3F2", s.nitrogen.TKNNO3F2[i]);
        mesure.SetFloat("VDREMTOTF1", s.nitrogen.VDREMTOTF1[i]);
        mesure.SetFloat("VDREMTOTF2", s.nitrogen.VDREMTOTF2[i]);
        mesure.Post();
    }
    mesure.First();
}

std::vector<double> StudyTables::Column(store::Table& table, const char* field)
{
    const QString order = table.indexOrder();
    // With an index order active, the loop would follow the index instead of record order.
    table.setIndexOrder({});
    std::vector<double> values;
    for (table.First(); !table.Eof(); table.Next())
        values.push_back(table.AsFloat(field));
    // Only the order is put back; the loop has moved the current record, so callers must
    // reposition the table themselves.
    table.setIndexOrder(order);
    return values;
}

} // namespace nimbel::test
