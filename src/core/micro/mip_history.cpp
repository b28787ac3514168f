/*
 * Lays out one micropollutant's results as a grid row and supplies the texts that go with it. The
 * row is filled by position, so its order and the order of both header rows have to change
 * together: seven inlet statistics, seven outlet statistics, then three values for the run. Values
 * that cannot be had stay absent in the row and become text only when a cell is written.
 */
#include "core/micro/mip_history.h"

#include "core/app/program_format.h"

namespace nimbel::micro {

MipHistoryRow ComputeMipHistoryRow(const MipBoxStatistics& inlet, const MipBoxStatistics& outlet,
    double mipStock, double mipQmat, double massBrought)
{
    MipHistoryRow row;
    // Copies one box into seven consecutive cells from index `first`: 0 to 6 for the inlet, 7 to
    // 13 for the outlet. The order of the assignments must match the `stats` labels of
    // MipHistoryHeader, as nothing else ties a value to its title.
    const auto box = [&](int first, const MipBoxStatistics& s) {
        row[static_cast<std::size_t>(first)] = s.Minimum;
        row[static_cast<std::size_t>(first + 1)] = s.Maximum;
        row[static_cast<std::size_t>(first + 2)] = s.Median;
        row[static_cast<std::size_t>(first + 3)] = s.Average;
        row[static_cast<std::size_t>(first + 4)] = s.LowerQuartile;
        row[static_cast<std::size_t>(first + 5)] = s.UpperQuartile;
        row[static_cast<std::size_t>(first + 6)] = s.UserPercentile;
    };
    box(0, inlet);
    box(7, outlet);
    // No material in contact means nothing could be saturated: the rate is left out rather than
    // stopping the page, so that every other result still shows.
    if (mipQmat != 0)
        row[14] = mipStock / 1000 / mipQmat;
    row[15] = massBrought;
    // The run gives the stock in mg, so a `mipStock` of 2500 shows as 2.5 g; `massBrought` is
    // already in g.
    row[16] = mipStock / 1000;
    return row;
}

QString MipHistoryCellText(const std::optional<double>& value)
{
    // A value of 0 is still written with its decimals, so an empty cell always means absent.
    return value ? app::ProgramFormat::Program().FormatFixed(*value, 6) : QString();
}

QStringList MipHistoryHeader(int row, Language langue)
{
    const bool en = langue == Language::English;
    if (row == 0) {
        const QString in
            = en ? QStringLiteral("Inlet concentration") : QStringLiteral("Concentration entrée");
        const QString out
            = en ? QStringLiteral("Outlet concentration") : QStringLiteral("Concentration sortie");
        QStringList h;
        for (int i = 0; i < 7; ++i)
            h << in;
        for (int i = 0; i < 7; ++i)
            h << out;
        h << (en ? QStringLiteral("Saturation rate") : QStringLiteral("Taux de saturation"))
          << (en ? QStringLiteral("Mass brought") : QStringLiteral("Masse apportée"))
          << (en ? QStringLiteral("Stored mass") : QStringLiteral("Masse stockée"));
        return h;
    }
    const QStringList stats = en ? QStringList { "Min", "Max", "Median", "Average", "25th percentile",
        "75th percentile", "User defined percentile" }
                                 : QStringList { "Min", "Max", "Médianne", "Moyenne", "25ième centile",
                                       "75ième centile", "Centile demandé par l'utilisateur" };
    // Seven labels twice and three more give the 17 columns, as in row 0. Any `row` other than 0
    // ends up here.
    QStringList h = stats + stats;
    const QString yearly = en ? QStringLiteral("Yearly") : QStringLiteral("Par an");
    h << yearly << yearly << yearly;
    return h;
}

QString MipNoMaterialMessage(int n, Language langue)
{
    return langue == Language::English
        ? QStringLiteral("Micropollutant %1: no absorbent material was in contact with the water, so the "
                         "saturation rate cannot be computed. Enter a surface, a height and a density of the "
                         "absorbent material above 0, or use a series with rain events.")
              .arg(n)
        : QStringLiteral(
            "Micropolluant %1 : aucun matériau absorbant n'a été au contact de l'eau, le taux de "
            "saturation ne peut pas être calculé. Saisissez une surface, une hauteur et une masse "
            "volumique du matériau absorbant supérieures à 0, ou utilisez une série avec des "
            "événements pluvieux.")
              .arg(n);
}

} // namespace nimbel::micro
