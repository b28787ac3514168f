/*
 * Builds the displayed results from a finished run. ReadMipResults loops over the micropollutants
 * in use and has ReadMipBox walk the open table three times for each, once per column, handing the
 * collected values to ComputeMipBoxStatistics. The stock, material and balance figures come from
 * the run itself and are not read from the table.
 */
#include "core/micro/mip_results.h"

#include "core/micro/mip_parameters.h"
#include "core/store/table.h"
#include "core/store/table_order.h"

namespace nimbel::micro {

MipBoxStatistics ReadMipBox(store::Table& resmip, int n, MipBoxColumn column, int percentile)
{
    const bool inlet = column == MipBoxColumn::Inlet;
    const char* field = inlet ? "CONCE" : column == MipBoxColumn::Outlet ? "CONCS" : "CONCSMAX";
    std::vector<MipEventValue> values;
    {
        const store::TableOrder order(resmip, QLatin1String(field)); // the tag of the same name
        const QString key = QString::number(n);
        // Compared as text, "2" to "2" plus twenty nines takes in keys that go on with digits
        // after 2 and leaves out those of 1 and 3.
        resmip.SetScope(key, key + QString(20, QLatin1Char('9')));
        const int value = resmip.CheckedFieldNo(field);
        const int load = resmip.CheckedFieldNo("LOAD");
        for (resmip.First(); !resmip.Eof(); resmip.Next())
            values.push_back({ resmip.AsFloat(value), inlet ? resmip.AsFloat(load) : 0.0 });
    }
    return ComputeMipBoxStatistics(std::move(values), percentile);
}

QString MipName(const MipParameters& p, int group, Language langue)
{
    const TMip& m = p.Mip[static_cast<std::size_t>(group)];
    if (!m.NomAutre.isEmpty())
        return m.NomAutre;
    const QStringList names = SubstanceNames(m.Type, langue);
    // With -1 or an index past the names the caption is empty.
    return m.Nom >= 0 && m.Nom < names.size() ? names[m.Nom] : QString();
}

std::vector<MipResult> ReadMipResults(
    store::Table& resmip, const MipParameters& p, const MipCalculationResult& run, Language langue)
{
    std::vector<MipResult> results;
    for (int n = 1; n <= p.Nb; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        MipResult r;
        r.n = n;
        r.name = MipName(p, n - 1, langue);
        r.inlet = ReadMipBox(resmip, n, MipBoxColumn::Inlet, p.Percentile);
        r.outlet = ReadMipBox(resmip, n, MipBoxColumn::Outlet, p.Percentile);
        r.outletPeak = ReadMipBox(resmip, n, MipBoxColumn::OutletPeak, p.Percentile);
        r.balance = run.balances[i];
        // The balance must be set before this row, which takes its In.
        r.history = ComputeMipHistoryRow(r.inlet, r.outlet, run.MipStock[i], run.MipQmat[i], r.balance.In);
        results.push_back(std::move(r));
    }
    return results;
}

} // namespace nimbel::micro
