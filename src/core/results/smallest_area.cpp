#include "core/results/smallest_area.h"

#include "core/app/program_format.h"
#include "core/app/rounding.h"
#include "core/store/table.h"
#include "core/store/table_order.h"

#include <algorithm>
#include <array>

namespace nimbel::results {

namespace {

// The four outflow concentrations of one area, mg/l, against their thresholds.
struct AreaConcentrations {
    int area = 0;
    std::array<double, 4> value {};
    std::array<double, 4> threshold {};
    bool Passes() const
    {
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] > threshold[i])
                return false;
        }
        return true;
    }
};

std::optional<AreaConcentrations> Judge(
    store::Table& resultat, int material, int area, const OutflowThresholds& t)
{
    const std::pair<const char*, int> rows[]
        = { { "TKN", material }, { "COD", 1 }, { "TSS", 1 }, { "NO3", material } };
    AreaConcentrations c;
    c.area = area;
    c.threshold = { t.TKN, t.COD, t.TSS, t.NO3 };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        if (!resultat.Seek(ResultKey(QLatin1String(rows[i].first), rows[i].second, area)))
            return std::nullopt;
        c.value[i] = resultat.AsFloat("CONC");
    }
    return c;
}

// Where the failing pollutants of `failing` reach their thresholds on the way to `passing`.
double Crossing(const AreaConcentrations& failing, const AreaConcentrations& passing)
{
    double crossing = failing.area;
    for (std::size_t i = 0; i < failing.value.size(); ++i) {
        const double before = failing.value[i];
        const double limit = failing.threshold[i];
        if (before <= limit)
            continue;
        crossing = std::max(
            crossing, app::InterpolateLinear(limit, before, failing.area, passing.value[i], passing.area));
    }
    return crossing;
}

const char* const kTexts[][2] = {
    { "Smallest net area meeting every threshold", "Plus petite surface nette respectant tous les seuils" },
    { "%1: none within the areas studied", "%1 : aucune parmi les surfaces étudiées" },
    { "%1: %2 m2 (the smallest area studied)", "%1 : %2 m2 (la plus petite surface étudiée)" },
    { "%1: %2 m2 (limits met from about %3 m2)", "%1 : %2 m2 (seuils respectés à partir d'environ %3 m2)" },
};

QString Text(int text, int langue)
{
    return QString::fromUtf8(kTexts[text][langue == 1 ? 0 : 1]);
}

} // namespace

QString SmallestAreaHeading(int langue)
{
    return Text(0, langue);
}

QString SmallestAreaLine(const SmallestArea& a, int langue, const app::ProgramFormat& format)
{
    if (!a.grid)
        return Text(1, langue).arg(a.name);
    const QString grid = QString::number(*a.grid);
    if (!a.lastFailing || !a.interpolated)
        return Text(2, langue).arg(a.name, grid);
    return Text(3, langue).arg(a.name, grid, format.FormatFixed(*a.interpolated, 1));
}

std::vector<SmallestArea> FindSmallestAreas(store::Table& resultat,
    const std::vector<MaterialName>& materials, const std::vector<int>& areas,
    const OutflowThresholds& thresholds)
{
    std::vector<SmallestArea> answers;
    const store::TableOrder order(resultat, QStringLiteral("PK"));
    for (const MaterialName& m : materials) {
        SmallestArea answer { m.code, m.name, std::nullopt, std::nullopt, std::nullopt };
        std::optional<AreaConcentrations> lastFailing;
        for (const int area : areas) {
            const std::optional<AreaConcentrations> judged = Judge(resultat, m.code, area, thresholds);
            if (!judged)
                continue;
            if (!judged->Passes()) {
                lastFailing = judged;
                continue;
            }
            answer.grid = area;
            answer.interpolated = lastFailing ? Crossing(*lastFailing, *judged) : static_cast<double>(area);
            if (lastFailing)
                answer.lastFailing = lastFailing->area;
            break;
        }
        answers.push_back(std::move(answer));
    }
    return answers;
}

} // namespace nimbel::results
