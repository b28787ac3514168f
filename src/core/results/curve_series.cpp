/*
 * Builds the curves of a pollutant against area, either with the materials side by side or for one
 * material with statistics over its events. Both fill functions name the chart, add their own
 * series and finish with AddCommonSeries, which appends the threshold, load and shortcutting
 * curves. Table rows are found through ResultKey, so the tables' keys must follow its layout. An
 * area without a row gives no point, so the series of a chart can differ in length.
 */
#include "core/results/curve_series.h"

#include "core/app/text_forms.h"
#include "core/results/box_summary.h"
#include "core/store/table.h"
#include "core/store/table_order.h"

namespace nimbel::results {

namespace {

const char* FieldOf(CurveKind kind)
{
    return kind == CurveKind::Concentration ? "CONC" : "FLUX";
}

// Material 0 leaves the number out: TKN concentrations give ACW_TKNCC for the materials together
// and ACW_TKN2CC for material 2.
QString ChartName(const QString& pollutant, CurveKind kind, int material)
{
    return QStringLiteral("ACW_") + pollutant + (material > 0 ? QString::number(material) : QString())
        + (kind == CurveKind::Concentration ? QStringLiteral("CC") : QStringLiteral("FLUX"));
}

// The threshold on every area, then the load and shortcutting of the TKN runs of material 1.
void AddCommonSeries(CurveChart& chart, const CurveInputs& in, double threshold)
{
    // A flux chart gets no threshold line, and the value passed in is then ignored.
    if (chart.kind == CurveKind::Concentration) {
        CurveSeries line { SeriesKey::Threshold, 0, {}, {} };
        for (const int area : in.areas)
            line.points.push_back({ area, threshold });
        chart.series.push_back(std::move(line));
    }
    CurveSeries load { SeriesKey::Load, 0, {}, {} };
    CurveSeries shortCircuit { SeriesKey::ShortCircuit, 0, {}, {} };
    const store::TableOrder order(in.resultat, QStringLiteral("PK"));
    for (const int area : in.areas) {
        // The TKN row of material 1 is read whatever pollutant the chart shows; an area without it
        // is left out of both curves, which therefore keep the same areas.
        if (!in.resultat.Seek(ResultKey(QStringLiteral("TKN"), 1, area)))
            continue;
        load.points.push_back({ area, in.resultat.AsFloat("LOAD") });
        shortCircuit.points.push_back({ area, in.resultat.AsFloat("PSC") });
    }
    chart.series.push_back(std::move(load));
    chart.series.push_back(std::move(shortCircuit));
}

} // namespace

// The padding gives the numbers a fixed width, so text order follows numeric order: TKN, material
// 2, area 150 gives TKN0200000150.
QString ResultKey(const QString& pollutant, int material, int area)
{
    return pollutant + app::ZeroPad(material, 2) + app::ZeroPad(area, 8);
}

// Code 0 accepts any material and so returns the first series added under the key. The pointer
// leads into the chart's own list: use it only while the chart lives and its series are unchanged.
const CurveSeries* CurveChart::Series(SeriesKey key, int code) const
{
    for (const CurveSeries& s : series) {
        if (s.key == key && (code == 0 || s.material == code))
            return &s;
    }
    return nullptr;
}

std::vector<MaterialName> ReadMaterialNames(store::Table& material)
{
    std::vector<MaterialName> names;
    const store::TableOrder order(material, QStringLiteral("PK"));
    for (material.First(); !material.Eof(); material.Next())
        names.push_back({ static_cast<int>(material.AsInteger("CODE")), material.AsString("NOM").trimmed() });
    // The walk ended past the last row; this leaves the table on a row again.
    material.First();
    return names;
}

CurveChart FillAllMaterialsChart(const CurveInputs& in, const std::vector<MaterialName>& materials,
    const QString& pollutant, CurveKind kind, double threshold)
{
    CurveChart chart;
    chart.name = ChartName(pollutant, kind, 0);
    chart.pollutant = pollutant;
    chart.kind = kind;
    const bool perMaterial = PerMaterial(pollutant);
    {
        // The enclosing block ends this order before AddCommonSeries sets its own on the same
        // table.
        const store::TableOrder order(in.resultat, QStringLiteral("PK"));
        for (const MaterialName& m : materials) {
            CurveSeries series { perMaterial ? SeriesKey::Material : SeriesKey::AllMaterials, m.code, m.name,
                {} };
            for (const int area : in.areas) {
                if (in.resultat.Seek(ResultKey(pollutant, m.code, area)))
                    series.points.push_back({ area, in.resultat.AsFloat(FieldOf(kind)) });
            }
            // Added even without a point, so a material with no results still has its series in
            // the chart.
            chart.series.push_back(std::move(series));
            if (!perMaterial)
                break; // COD and TSS run on the first material only
        }
    }
    AddCommonSeries(chart, in, threshold);
    return chart;
}

CurveChart FillMaterialChart(const CurveInputs& in, store::Table& resultatb,
    const std::vector<MaterialName>& materials, const QString& pollutant, CurveKind kind, int material,
    double threshold, int customPercent)
{
    CurveChart chart;
    chart.name = ChartName(pollutant, kind, material);
    chart.pollutant = pollutant;
    chart.kind = kind;
    chart.material = material;
    chart.customPercent = customPercent;
    if (PerMaterial(pollutant)) {
        // The number serves as the label when the list has no material with this code.
        chart.materialLabel = QString::number(material);
        for (const MaterialName& m : materials) {
            if (m.code == material)
                chart.materialLabel = m.name;
        }
    }
    CurveSeries max { SeriesKey::Max, material, {}, {} };
    CurveSeries median { SeriesKey::Median, material, {}, {} };
    CurveSeries custom { SeriesKey::Custom, material, {}, {} };
    {
        // The ranks below rely on this tag sorting by ResultKey and then by the plotted value, so
        // that the rows within one key come in ascending order.
        const store::TableOrder order(resultatb, QLatin1String(FieldOf(kind)));
        const int column = resultatb.CheckedFieldNo(FieldOf(kind));
        std::vector<double> events;
        for (const int area : in.areas) {
            const QString key = ResultKey(pollutant, material, area);
            events.clear();
            resultatb.SetScope(key, key);
            for (resultatb.First(); !resultatb.Eof(); resultatb.Next())
                events.push_back(resultatb.AsFloat(column));
            // Cleared before the empty case is skipped, so no range is left on the table after the
            // last area.
            resultatb.ClearScope();
            if (events.empty())
                continue;
            const long long n = static_cast<long long>(events.size());
            // In ascending order the last event is the largest.
            max.points.push_back({ area, events.back() });
            // A single event gives rank 0, so its area has a maximum but no median; 9 events give
            // the 4th.
            if (const auto value = ValueAtRank(events, n / 2))
                median.points.push_back({ area, *value });
            if (customPercent != 0) {
                // Multiplied before dividing, to keep the percentage in whole numbers: 95 % of 30
                // events is rank 28, while 5 % of 10 is rank 0 and gives no point.
                if (const auto value = ValueAtRank(events, customPercent * n / 100))
                    custom.points.push_back({ area, *value });
            }
        }
    }
    chart.series.push_back(std::move(max));
    chart.series.push_back(std::move(median));
    // A percentage of 0 means no custom curve, so the series is absent, not empty.
    if (customPercent != 0)
        chart.series.push_back(std::move(custom));
    AddCommonSeries(chart, in, threshold);
    return chart;
}

} // namespace nimbel::results
