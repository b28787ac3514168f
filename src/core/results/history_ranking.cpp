/*
 * Turns the days of the selected year into history bars, and the most loaded windows into ranking
 * lines with loads in kg and a mark for the year.
 */
#include "core/results/history_ranking.h"

#include "core/store/table.h"
#include "core/store/table_order.h"

namespace nimbel::results {

HistoryChart FillHistory(store::Table& mesJour, const QDate& start, const QDate& end)
{
    HistoryChart history;
    history.start = start;
    history.end = end;
    if (!start.isValid() || !end.isValid())
        return history;
    const store::TableOrder order(mesJour, QStringLiteral("PK"));
    // The range is given as yyyyMMdd text, which sorts as the dates do, and takes in both end
    // days.
    mesJour.SetScope(start.toString(QStringLiteral("yyyyMMdd")), end.toString(QStringLiteral("yyyyMMdd")));
    const int date = mesJour.CheckedFieldNo("DATEMES");
    const int inflow = mesJour.CheckedFieldNo("INFLOW");
    for (mesJour.First(); !mesJour.Eof(); mesJour.Next())
        history.bars.push_back({ mesJour.AsDate(date), mesJour.AsFloat(inflow) });
    mesJour.ClearScope();
    return history;
}

std::array<std::optional<RankingRow>, 5> RankingRows(
    const intake::HighestLoadWindows& windows, const QDate& yearStart, const QDate& yearEnd)
{
    std::array<std::optional<RankingRow>, 5> rows;
    // The index is the rank, so an empty window leaves its own slot empty instead of moving the
    // later ones up.
    for (std::size_t r = 0; r < windows.size(); ++r) {
        const intake::HighestLoadWindow& w = windows[r];
        if (!w.Begin.isValid())
            continue;
        const bool inYear
            = yearStart.isValid() && yearEnd.isValid() && yearStart <= w.Begin && w.Begin <= yearEnd;
        // The load is divided by 1000 to give kg: 12500 becomes 12.5.
        rows[r] = RankingRow { w.Begin, w.End, w.Load / 1000, w.MeanFlow, inYear };
    }
    return rows;
}

} // namespace nimbel::results
