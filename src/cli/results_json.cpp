/*
 * Converts the results model into three JSON pieces: the charts, the ranking rows and the smallest
 * areas per material. The helpers each turn one kind of chart or value into JSON, and the three
 * public functions loop over the model and assemble their output. The model is only read. Lists
 * whose order matters become arrays, since a QJsonObject sorts its keys and does not keep the
 * order of insertion.
 */
#include "cli/results_json.h"

namespace nimbel::cli {

namespace {

// Writes an explicit null, so that a reader finds the key even when there is no value.
QJsonValue Optional(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// The int overload of QJsonValue is used, so an area is written as a whole number.
QJsonValue OptionalArea(const std::optional<int>& area)
{
    return area ? QJsonValue(*area) : QJsonValue(QJsonValue::Null);
}

// An invalid date gives an empty string, as QDate::toString does.
QString IsoDate(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// The two optional parts differ when missing: "box" is always written, as null if need be, whereas
// "design_volume" is left out altogether.
QJsonObject BoxJson(const results::BoxChart& chart)
{
    QJsonObject json;
    if (chart.box) {
        const results::BoxSummary& b = *chart.box;
        json.insert(QStringLiteral("box"),
            QJsonObject { { QStringLiteral("min"), Optional(b.Minimum) },
                { QStringLiteral("lq"), Optional(b.LowerQuartile) },
                { QStringLiteral("median"), Optional(b.Median) },
                { QStringLiteral("uq"), Optional(b.UpperQuartile) },
                { QStringLiteral("max"), Optional(b.Maximum) }, { QStringLiteral("count"), b.Count } });
    } else {
        json.insert(QStringLiteral("box"), QJsonValue(QJsonValue::Null));
    }
    if (chart.designVolume)
        json.insert(QStringLiteral("design_volume"), *chart.designVolume);
    return json;
}

// The key a script uses to pick out a curve, independent of the language. A material series
// carries its code, so material 2 gives "mat2"; the maximum and median series are "100" and "50".
QString SeriesKeyText(const results::CurveSeries& s)
{
    switch (s.key) {
    case results::SeriesKey::Material:
        return QStringLiteral("mat") + QString::number(s.material);
    case results::SeriesKey::AllMaterials:
        return QStringLiteral("all");
    case results::SeriesKey::Max:
        return QStringLiteral("100");
    case results::SeriesKey::Median:
        return QStringLiteral("50");
    case results::SeriesKey::Custom:
        return QStringLiteral("custom");
    case results::SeriesKey::Threshold:
        return QStringLiteral("threshold");
    case results::SeriesKey::Load:
        return QStringLiteral("load");
    case results::SeriesKey::ShortCircuit:
        return QStringLiteral("sc");
    }
    // Reached only by a value outside the cases above. The switch has no default, so that a
    // compiler can warn when a new series key is not handled.
    return {};
}

// Series and points keep the model's order, each point being a pair of area and value.
QJsonObject CurveJson(const results::CurveChart& chart)
{
    QJsonArray series;
    for (const results::CurveSeries& s : chart.series) {
        QJsonArray points;
        for (const results::CurvePoint& p : s.points)
            points.append(QJsonArray { p.area, p.value });
        series.append(QJsonObject {
            { QStringLiteral("key"), SeriesKeyText(s) }, { QStringLiteral("points"), points } });
    }
    return { { QStringLiteral("series"), series } };
}

} // namespace

// Box charts, the history and the curve charts share one object, so their names must differ:
// inserting a name a second time replaces the first chart.
QJsonObject ChartsJson(const results::ResultsModel& model)
{
    QJsonObject charts;
    for (const results::BoxChart& chart : model.boxes)
        charts.insert(chart.name, BoxJson(chart));
    QJsonArray bars;
    for (const results::HistoryBar& bar : model.history.bars)
        bars.append(QJsonArray { IsoDate(bar.day), bar.inflow });
    charts.insert(model.history.name, QJsonObject { { QStringLiteral("bars"), bars } });
    for (const results::CurveChart& chart : model.curves)
        charts.insert(chart.name, CurveJson(chart));
    return charts;
}

// Empty places in the ranking are skipped, so a row's index in the array need not be its place in
// the model's ranking.
QJsonArray RankingJson(const results::ResultsModel& model)
{
    QJsonArray rows;
    for (const std::optional<results::RankingRow>& row : model.ranking) {
        if (row)
            rows.append(QJsonArray {
                IsoDate(row->Begin), IsoDate(row->End), row->LoadKg, row->MeanFlow, row->InSelectedYear });
    }
    return rows;
}

// Besides the grid and interpolated areas, each material gets its "safe" area and the list
// "fails_above", which pairs an area with the pollutants recorded for it. That list is an empty
// array when there are none.
QJsonObject SmallestAreaJson(const results::ResultsModel& model)
{
    QJsonObject answers;
    for (const results::SmallestArea& a : model.smallestAreas) {
        QJsonArray failsAbove;
        for (const results::FailingArea& f : a.failsAbove) {
            failsAbove.append(QJsonObject { { QStringLiteral("area"), f.area },
                { QStringLiteral("pollutants"), QJsonArray::fromStringList(f.pollutants) } });
        }
        answers.insert(QString::number(a.material),
            QJsonObject { { QStringLiteral("grid"), OptionalArea(a.grid) },
                { QStringLiteral("interpolated"), Optional(a.interpolated) },
                { QStringLiteral("safe"), OptionalArea(a.safe) },
                { QStringLiteral("fails_above"), failsAbove } });
    }
    return answers;
}

} // namespace nimbel::cli
