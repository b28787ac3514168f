/*
 * Turns a list of micropollutant results into either a JSON object or an indented text listing.
 * Both forms walk the results in the order given and read the same history cells, mass balance and
 * outlet peaks, so a change to the history columns touches both. JSON takes its column names from
 * the fixed key table and writes missing values as null, while the text takes its labels from the
 * translated grid header. No state is kept between calls.
 */
#include "cli/micro_summary.h"

#include "cli/cli_texts.h"

#include <QJsonArray>

namespace nimbel::cli {

namespace {

// JSON names of the grid's columns 1 to 17.
const char* const kColumnKeys[micro::MipHistoryColumns] = {
    "inlet_min",
    "inlet_max",
    "inlet_median",
    "inlet_average",
    "inlet_p25",
    "inlet_p75",
    "inlet_percentile",
    "outlet_min",
    "outlet_max",
    "outlet_median",
    "outlet_average",
    "outlet_p25",
    "outlet_p75",
    "outlet_percentile",
    "saturation_rate",
    "mass_brought",
    "stored_mass",
};

// The events' outlet peaks as a box: its order statistics, null where there is no event.
QJsonObject PeakJson(const micro::MipBoxStatistics& b)
{
    // A default-built QJsonValue is null, so a missing statistic keeps its key in the object.
    const auto value = [](const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(); };
    return { { QStringLiteral("min"), value(b.Minimum) }, { QStringLiteral("p25"), value(b.LowerQuartile) },
        { QStringLiteral("median"), value(b.Median) }, { QStringLiteral("p75"), value(b.UpperQuartile) },
        { QStringLiteral("max"), value(b.Maximum) }, { QStringLiteral("average"), value(b.Average) },
        { QStringLiteral("percentile"), value(b.UserPercentile) } };
}

} // namespace

QJsonObject MicroJson(const std::vector<micro::MipResult>& results)
{
    QJsonArray list;
    for (const micro::MipResult& r : results) {
        QJsonObject history;
        // The position alone ties a key to its value: index 0 is inlet_min, 7 is outlet_min and 14
        // is saturation_rate. The key table must therefore follow the order of the history array.
        for (int c = 0; c < micro::MipHistoryColumns; ++c) {
            const std::optional<double>& v = r.history[static_cast<std::size_t>(c)];
            history.insert(QLatin1String(kColumnKeys[c]), v ? QJsonValue(*v) : QJsonValue());
        }
        const std::optional<double> error = r.balance.ErrorPercent();
        const QJsonObject balance { { QStringLiteral("in"), r.balance.In },
            { QStringLiteral("out"), r.balance.Out },
            { QStringLiteral("stored_change"), r.balance.StoredChange },
            { QStringLiteral("biodegraded"), r.balance.Biodegraded },
            { QStringLiteral("error_percent"), error ? QJsonValue(*error) : QJsonValue() } };
        list.append(QJsonObject { { QStringLiteral("n"), r.n }, { QStringLiteral("name"), r.name },
            { QStringLiteral("events"), r.inlet.Count }, { QStringLiteral("history"), history },
            { QStringLiteral("outlet_peak"), PeakJson(r.outletPeak) },
            { QStringLiteral("mass_balance"), balance } });
    }
    return QJsonObject { { QStringLiteral("micropollutants"), list } };
}

void WriteMicroText(QTextStream& out, const std::vector<micro::MipResult>& results, Language langue)
{
    // Header row 0 holds the group and row 1 the column's own name; the two are joined below as
    // "group - column".
    const QStringList group = micro::MipHistoryHeader(0, langue);
    const QStringList column = micro::MipHistoryHeader(1, langue);
    out << Tr(CliText::MicroTitle, langue) << '\n';
    for (const micro::MipResult& r : results) {
        out << '\n'
            << r.n << " : " << r.name << " (" << r.inlet.Count << ' ' << Tr(CliText::MicroEvents, langue)
            << ")\n";
        for (int c = 0; c < micro::MipHistoryColumns; ++c) {
            const QString label = group[c] + QStringLiteral(" - ") + column[c];
            // Padding to 58 characters lines the values up; a longer label is not cut but pushes
            // its value to the right.
            out << "  " << label.leftJustified(58) << ' '
                << micro::MipHistoryCellText(r.history[static_cast<std::size_t>(c)]) << '\n';
        }
        const micro::MipBoxStatistics& peak = r.outletPeak;
        // Each number is an index into the header's column names, reused here for the peaks: 0
        // minimum, 1 maximum, 2 median, 3 average. The quartiles and the percentile of the peaks
        // appear only in the JSON.
        const std::pair<int, const std::optional<double>*> peaks[]
            = { { 0, &peak.Minimum }, { 1, &peak.Maximum }, { 2, &peak.Median }, { 3, &peak.Average } };
        for (const auto& [c, value] : peaks) {
            const QString label = Tr(CliText::MicroOutletPeak, langue) + QStringLiteral(" - ") + column[c];
            out << "  " << label.leftJustified(58) << ' ' << micro::MipHistoryCellText(*value) << '\n';
        }
        out << "  " << micro::MipMassBalanceText(r.n, r.name, r.balance, langue) << '\n';
    }
    // The stream belongs to the caller and may buffer, so the text is pushed out before returning.
    out.flush();
}

} // namespace nimbel::cli
