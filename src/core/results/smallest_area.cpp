/*
 * Finds, for each material, the net area from which every larger judged area keeps the four
 * outflow concentrations within their thresholds, and words that result. FindSmallestAreas has
 * Judge read the rows of each area, then hands the judged areas to Answer, which scans them
 * downward for `safe` and upward for `grid`. Both scans take the list as ascending, so `areas`
 * must come in that order. SmallestAreaLine works from the finished SmallestArea alone and needs
 * no table.
 */
#include "core/results/smallest_area.h"

#include "core/app/rounding.h"
#include "core/bilingual.h"
#include "core/results/pollutant_names.h"
#include "core/store/table.h"
#include "core/store/table_order.h"

#include <algorithm>
#include <array>

namespace nimbel::results {

namespace {

// The four outflow concentrations of one area, mg/l, against their thresholds, in the order of
// kPollutantCodes.
struct AreaConcentrations {
    int area = 0;
    std::array<double, 4> value {};
    std::array<double, 4> threshold {};
    QStringList Failing() const
    {
        QStringList codes;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // A concentration equal to its threshold passes; only a larger one fails.
            if (value[i] > threshold[i])
                codes << QLatin1String(kPollutantCodes[i]);
        }
        return codes;
    }
};

std::optional<AreaConcentrations> Judge(
    store::Table& resultat, int material, int area, const OutflowThresholds& t)
{
    AreaConcentrations c;
    c.area = area;
    c.threshold = { t.TKN, t.COD, t.TSS, t.NO3 };
    // The index is shared by kPollutantCodes, `value` and `threshold`, so a code added or moved
    // there needs the same change in these arrays of four.
    for (std::size_t i = 0; i < std::size(kPollutantCodes); ++i) {
        const QString pollutant = QLatin1String(kPollutantCodes[i]);
        // A missing row drops the whole area, since a concentration left at 0 would count as
        // meeting its threshold.
        if (!resultat.Seek(ResultKey(pollutant, PerMaterial(pollutant) ? material : 1, area)))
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
        // Interpolates the area at the limit: with limit 10, 14 mg/l at 100 m2 and 8 mg/l at 130
        // m2 give 100 + 4/6 * 30 = 120 m2. The largest crossing wins, as the last pollutant to
        // comply decides. `before` is above the limit and the passing value is not, so the two
        // never coincide.
        crossing = std::max(
            crossing, app::InterpolateLinear(limit, before, failing.area, passing.value[i], passing.area));
    }
    return crossing;
}

// The answer of one material from its judged areas, ascending.
SmallestArea Answer(const MaterialName& m, const std::vector<AreaConcentrations>& judged)
{
    SmallestArea answer { m.code, m.name, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, {} };
    // From the largest area down: the safe area is the last of the passing run that reaches the top.
    for (auto it = judged.rbegin(); it != judged.rend() && it->Failing().isEmpty(); ++it) {
        // Each step down overwrites both values, so the last one stands. With 50 failing, 60
        // passing, 70 failing, 80 and 90 passing, `safe` ends at 80 and `belowSafe` at 70. When
        // the largest area fails, neither is set.
        answer.safe = it->area;
        answer.belowSafe
            = std::next(it) != judged.rend() ? std::optional<int>(std::next(it)->area) : std::nullopt;
    }
    for (std::size_t i = 0; i < judged.size(); ++i) {
        const QStringList failing = judged[i].Failing();
        // Failures count only once `grid` is set, and `grid` is set once. In the same example it
        // becomes 60, with 50 as `lastFailing` and 70 in `failsAbove`. The area before `grid` must
        // have failed, or it would have been `grid` itself.
        if (answer.grid && !failing.isEmpty()) {
            answer.failsAbove.push_back({ judged[i].area, failing });
        } else if (!answer.grid && failing.isEmpty()) {
            answer.grid = judged[i].area;
            answer.interpolated
                = i > 0 ? Crossing(judged[i - 1], judged[i]) : static_cast<double>(judged[i].area);
            if (i > 0)
                answer.lastFailing = judged[i - 1].area;
        }
    }
    return answer;
}

const Bilingual kHeading {
    "Smallest net area from which every larger area studied meets every threshold",
    "Plus petite surface nette à partir de laquelle toutes les surfaces étudiées respectent tous les seuils"
};
const Bilingual kNone { "%1: no area studied meets every threshold",
    "%1 : aucune surface étudiée ne respecte tous les seuils" };
const Bilingual kSmallestStudied { "%1: %2 m2 (the smallest area studied)",
    "%1 : %2 m2 (la plus petite surface étudiée)" };
const Bilingual kBracket { "%1: %2 m2 (the limits are crossed between %3 and %2 m2)",
    "%1 : %2 m2 (les seuils sont franchis entre %3 et %2 m2)" };
const Bilingual kNoSafe { "%1: none, as the largest area studied fails",
    "%1 : aucune, la plus grande surface étudiée ne respectant pas les seuils" };
// Starts with its own semicolon because it is appended to one of the sentences above.
const Bilingual kFailsAgain { "; meets every threshold at %1 m2, fails again from %2 m2 (%3)",
    " ; respecte tous les seuils à %1 m2, ne les respecte plus à partir de %2 m2 (%3)" };

} // namespace

QString SmallestAreaHeading(Language langue)
{
    return kHeading.in(langue);
}

QString SmallestAreaLine(const SmallestArea& a, Language langue)
{
    // Without `grid` there is no `safe` and no `failsAbove` either. A material with no judged area
    // also ends here.
    if (!a.grid)
        return kNone.in(langue).arg(a.name);
    QString line;
    if (!a.safe)
        line = kNoSafe.in(langue).arg(a.name);
    else if (!a.belowSafe)
        line = kSmallestStudied.in(langue).arg(a.name, QString::number(*a.safe));
    else
        line = kBracket.in(langue).arg(a.name, QString::number(*a.safe), QString::number(*a.belowSafe));
    if (a.failsAbove.empty())
        return line;
    // A pollutant that fails at several areas is in this list once for each of them.
    QStringList failing;
    for (const FailingArea& f : a.failsAbove)
        failing << f.pollutants;
    return line
        + kFailsAgain.in(langue).arg(QString::number(*a.grid), QString::number(a.failsAbove.front().area),
            PollutantNames(failing, langue));
}

std::vector<SmallestArea> FindSmallestAreas(store::Table& resultat,
    const std::vector<MaterialName>& materials, const std::vector<int>& areas,
    const OutflowThresholds& thresholds)
{
    std::vector<SmallestArea> answers;
    const store::TableOrder order(resultat, QStringLiteral("PK"));
    for (const MaterialName& m : materials) {
        std::vector<AreaConcentrations> judged;
        for (const int area : areas) {
            if (const std::optional<AreaConcentrations> c = Judge(resultat, m.code, area, thresholds))
                judged.push_back(*c);
        }
        // Added even when nothing was judged, so the answers stay in step with `materials`.
        answers.push_back(Answer(m, judged));
    }
    return answers;
}

} // namespace nimbel::results
