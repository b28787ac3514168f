/*
 * Converts an inflow column given as a rate into the volume of each time step, and maps each unit
 * to its settings word and its displayed name. One table of units serves the lookups in both
 * directions. The conversion multiplies every rate by a single factor, so it assumes one step
 * length for the whole series.
 */
#include "core/intake/inflow_unit.h"

#include "core/app/settings_file.h"
#include "core/bilingual.h"
#include "core/exceptions.h"
#include "core/store/bulk_writes.h"
#include "core/store/table.h"

namespace nimbel::intake {

namespace {

struct Unit {
    InflowUnit unit;
    // Stored in the user's settings, so changing a word makes earlier settings fall back to
    // PerStep.
    const char* key;
    Bilingual text;
};

constexpr Unit kUnits[] = {
    { InflowUnit::PerStep, "step", { "m3 per time step", "m3 par pas de temps" } },
    { InflowUnit::CubicMetresPerHour, "m3h", { "m3/h", "m3/h" } },
    { InflowUnit::LitresPerSecond, "ls", { "l/s", "l/s" } },
};

const Unit& Of(InflowUnit unit)
{
    for (const Unit& u : kUnits) {
        if (u.unit == unit)
            return u;
    }
    // Reached only by a value outside the enum; the first entry, PerStep, must therefore stay
    // first.
    return kUnits[0];
}

constexpr double kCubicMetresPerHourPerLitrePerSecond = 3.6; // 1 l/s = 3.6 m3/h

// The table's order for the length of a walk.
struct OrderFor {
    store::Table& table;
    QString before;
    OrderFor(store::Table& t, const QString& order)
        : table(t)
        , before(t.indexOrder())
    {
        table.setIndexOrder(order);
    }
    ~OrderFor()
    {
        // Runs on every exit, exceptions included; the table is then left on its first row in the
        // earlier order.
        table.setIndexOrder(before);
        table.First();
    }
    OrderFor(const OrderFor&) = delete;
    OrderFor& operator=(const OrderFor&) = delete;
};

} // namespace

QString InflowUnitKey(InflowUnit unit)
{
    return QLatin1String(Of(unit).key);
}

std::optional<InflowUnit> InflowUnitFromKey(const QString& key)
{
    for (const Unit& u : kUnits) {
        // Surrounding blanks are ignored, but case counts: "M3H" matches nothing.
        if (key.trimmed() == QLatin1String(u.key))
            return u.unit;
    }
    return std::nullopt;
}

QString InflowUnitText(InflowUnit unit, Language langue)
{
    return Of(unit).text.in(langue);
}

InflowUnit ReadInflowUnit(const app::SettingsFile& settings, const QString& section)
{
    return InflowUnitFromKey(settings.ReadString(section, QStringLiteral("Inflow_unit"), QString()))
        .value_or(InflowUnit::PerStep);
}

void WriteInflowUnit(app::SettingsFile& settings, const QString& section, InflowUnit unit)
{
    settings.WriteString(section, QStringLiteral("Inflow_unit"), InflowUnitKey(unit));
}

double StepVolumeFactor(InflowUnit unit, double stepHours)
{
    switch (unit) {
    case InflowUnit::PerStep:
        break;
    case InflowUnit::CubicMetresPerHour:
        return stepHours;
    case InflowUnit::LitresPerSecond:
        // At 0.1 h, 10 l/s gives 10 x 3.6 x 0.1 = 3.6 m3 per step.
        return kCubicMetresPerHourPerLitrePerSecond * stepHours;
    }
    return 1;
}

void StoreStepVolumes(
    store::Table& import, InflowUnit unit, const std::vector<double>& rates, double stepHours)
{
    const int inflow = import.CheckedFieldNo("INFLOW");
    const double factor = StepVolumeFactor(unit, stepHours);
    // The rates are matched to rows by position alone, so the walk must follow record order, not
    // an index. Declared before the bulk update, this is destroyed after it.
    const OrderFor byRecord(import, QString());
    store::BulkUpdate bulk(import);
    std::size_t i = 0;
    // Stops at the shorter of the two; rows beyond the last rate keep their value.
    for (import.First(); !import.Eof() && i < rates.size(); import.Next(), ++i) {
        import.Edit();
        import.SetFloat(inflow, rates[i] * factor);
        import.Post();
    }
    bulk.End();
}

QString InflowWithoutStepText(InflowUnit unit, int rows, Language langue)
{
    return QString::fromUtf8(langue == Language::English
            ? "The inflow is read in %1, and turning it into the volume of each time step needs the "
              "series' time step, which takes two rows at least: the worksheet gave %2. Check \"First row "
              "containing data\", or choose \"m3 per time step\"."
            : "Le débit est lu en %1, et le convertir en volume de chaque pas de temps demande le pas de "
              "temps de la série, qui demande au moins deux lignes : la feuille en a donné %2. Vérifiez "
              "« Première ligne contenant des données », ou choisissez « m3 par pas de temps ».")
        .arg(InflowUnitText(unit, langue))
        .arg(rows);
}

} // namespace nimbel::intake
