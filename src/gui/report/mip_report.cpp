/*
 * Builds the micropollutants' results export as a report: contents, parameters, a page of box
 * charts for each result, history and mass balance. MakeMipReport adds the pages in that order,
 * each made by its own helper from the same content. In the tables a row is a quantity and each
 * result adds one cell to it, under the headings made by Columns. Page numbers for the contents
 * are worked out before the pages exist, so that arithmetic, the order of the AddPage calls and
 * MipReportPages must change together.
 */
#include "gui/report/mip_report.h"

#include "core/app/program_format.h"
#include "core/bilingual.h"
#include "core/micro/mip_history.h"
#include "core/micro/mip_mass_balance.h"
#include "gui/charts/mip_box_chart.h"
#include "gui/report/report_pages.h"

namespace nimbel::gui::report {

namespace {

using micro::MipBoxColumn;
using micro::TMip;

const Bilingual kHeading { "Nimbel Talmère - Micropollutants - results export",
    "Nimbel Talmère - Micropolluants - export des résultats" };
const Bilingual kExportTitle { " Micropollutants - results export",
    " Micropolluants - export des résultats" };
const Bilingual kContentsTitle { "Contents", "Sommaire" };
const Bilingual kParametersTitle { "Micropollutant parameters", "Paramètres des micropolluants" };
const Bilingual kChartsTitle { "Charts - Micropollutant %1", "Graphiques - Micropolluant %1" };
const Bilingual kHistoryTitle { "History", "Historique" };
const Bilingual kBalanceTitle { "Mass balance over the year", "Bilan de masse sur l'année" };
const Bilingual kFileName { "Micropollutants", "Micropolluants" };

const Bilingual kParameter { "Parameter", "Paramètre" };
const Bilingual kValue { "Value", "Valeur" };
const Bilingual kUnit { "Unit", "Unité" };
// %1, %2 and %3 are filled in that order by ParametersPage; the lone percent sign after %2 is
// followed by a space, so it stays as text.
const Bilingual kGeneral { "Filter surface %1 m2 - percentile %2 % - %3",
    "Surface du filtre %1 m2 - centile %2 % - %3" };
const Bilingual kSeparate { "separate sewer (SS)", "réseau séparatif (SS)" };
const Bilingual kCombined { "combined sewer overflow (CS)", "déversoir d'orage unitaire (CS)" };
// Indexed by TMip::Type, so the order must follow the values of micro::Metallic and
// micro::Organic.
const Bilingual kKinds[] = { { "Metallic", "Métallique" }, { "Organic", "Organique" } };
// Indexed by TMip::Iso: 0 linear, 1 Langmuir, 2 Freundlich.
const Bilingual kIsotherms[]
    = { { "Linear", "Linéaire" }, { "Langmuir", "Langmuir" }, { "Freundlich", "Freundlich" } };
const Bilingual kOtherMaterial { "Other", "Autre" };
const Bilingual kBalanceNote {
    "Out: orifices, basin overflow and the particles that pass the filter. Held: sorbed on the "
    "material, dissolved in the water the filter holds, and the particles it retained.",
    "Sortie : orifices, surverse du bassin et particules qui traversent le filtre. Retenue : masse "
    "sorbée sur le matériau, dissoute dans l'eau du filtre, et particules retenues."
};

// The rows of the parameters table, label and unit; ParameterCells fills them in this order.
struct ParameterRow {
    Bilingual label;
    Bilingual unit;
};
// The table has 17 rows and ParameterCells returns 17 cells. ParametersPage pairs them by
// position, so a row added here needs its cell at the same place there.
const ParameterRow kParameterRows[] = {
    { { "Substance", "Substance" }, { "", "" } },
    { { "Kind", "Type" }, { "", "" } },
    { { "Median concentration", "Concentration médiane" }, { "ug/L", "ug/L" } },
    { { "Maximum concentration", "Concentration maximale" }, { "ug/L", "ug/L" } },
    { { "Minimum concentration", "Concentration minimale" }, { "ug/L", "ug/L" } },
    { { "Fraction of particles", "Fraction particulaire" }, { "%", "%" } },
    { { "Absorbent material", "Matériau absorbant" }, { "", "" } },
    { { "Height of the material", "Hauteur du matériau" }, { "cm", "cm" } },
    { { "Density of the material", "Masse volumique du matériau" }, { "kg/m3", "kg/m3" } },
    { { "Adsorption kinetics K1", "Cinétique d'adsorption K1" }, { "l/min", "l/min" } },
    { { "Isotherm", "Isotherme" }, { "", "" } },
    { { "Kd", "Kd" }, { "L/g", "L/g" } },
    { { "qm", "qm" }, { "mg/g", "mg/g" } },
    { { "KL", "KL" }, { "L/mg", "L/mg" } },
    { { "Kf", "Kf" }, { "", "" } },
    { { "n", "n" }, { "", "" } },
    { { "Biodegradation kinetics", "Cinétique de biodégradation" }, { "1/day", "1/jour" } },
};

// BalancePage relies on this order: the first four rows are masses in g, the fifth is a
// percentage.
const Bilingual kBalanceRows[]
    = { { "In", "Entrée" }, { "Out", "Sortie" }, { "Change of mass held", "Variation de la masse retenue" },
          { "Biodegraded", "Biodégradée" }, { "Error", "Ecart" } };

QString PageName(int number)
{
    return QStringLiteral("Page") + QString::number(number);
}

QString Caption(const micro::MipResult& r)
{
    // The name goes in last, so a percent sign in it cannot be taken for a marker still to be
    // filled.
    return QStringLiteral("%1 : %2").arg(r.n).arg(r.name);
}

// One micropollutant's column of the parameters table.
QStringList ParameterCells(const TMip& m, const QString& name, Language l)
{
    const app::ProgramFormat f = app::ProgramFormat::Program();
    const auto fixed = [&](double v, int decimals) { return f.FormatFixed(v, decimals); };
    // A coefficient the record hides is printed as a dash, so a leftover value is not read as one
    // in use.
    const auto field = [&](const micro::MipField& v, int decimals) {
        return v.Visible ? fixed(v.Value, decimals) : QStringLiteral("-");
    };
    // Another type leaves the cell empty instead of reading outside kKinds.
    const QString kind
        = m.Type == micro::Metallic || m.Type == micro::Organic ? kKinds[m.Type].in(l) : QString();
    // The typed name MatA counts just when the material is not Rainclean; left empty, it gives way
    // to "Other".
    const QString material = m.Mat == micro::Rainclean ? QStringLiteral("Rainclean")
                                                       : (m.MatA.isEmpty() ? kOtherMaterial.in(l) : m.MatA);
    const QString isotherm = m.Iso >= 0 && m.Iso < 3 ? kIsotherms[m.Iso].in(l) : QString();
    // K1 is printed from its value whatever its visible state, unlike the coefficients that go
    // through field.
    return { name, kind, fixed(m.CMed, micro::ConcentrationDecimals),
        fixed(m.CMax, micro::ConcentrationDecimals), fixed(m.CMin, micro::ConcentrationDecimals),
        QString::number(m.Fp), material, QString::number(m.Math), QString::number(m.RhoMat),
        fixed(m.K1.Value, micro::K1Decimals), isotherm, field(m.Kd, 0), field(m.Qm, micro::QmDecimals),
        field(m.KL, micro::KLDecimals), field(m.Kf, micro::KfDecimals), field(m.N, micro::NDecimals),
        field(m.K, micro::KDecimals) };
}

// Columns: the row's label, its unit, then one per micropollutant.
std::vector<TableColumn> Columns(const Bilingual& first, const MipReportContent& content, Language l)
{
    // The rows must hold their cells in this same order, so the page builders walk content.results
    // just as the loop below does.
    std::vector<TableColumn> columns { { first.in(l), QString(), 3.2 }, { kUnit.in(l), QString(), 0.9 } };
    for (const micro::MipResult& r : content.results)
        columns.push_back({ Caption(r), QString(), 1.6 });
    return columns;
}

std::unique_ptr<ReportPage> ParametersPage(int number, const MipReportContent& content, Language l)
{
    const micro::MipParameters& p = content.parameters;
    std::vector<QStringList> rows;
    for (const ParameterRow& row : kParameterRows)
        rows.push_back({ row.label.in(l), row.unit.in(l) });
    for (const micro::MipResult& r : content.results) {
        // Results are numbered from 1 and the parameters from 0: result 2 reads Mip[1]. The name
        // is the result's own, as in the column heading.
        const QStringList cells = ParameterCells(p.Mip[static_cast<std::size_t>(r.n - 1)], r.name, l);
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] << cells[static_cast<qsizetype>(i)];
    }
    TableLook look { 7.5, 9.5, true,
        QString(kGeneral.in(l))
            .arg(p.Surface)
            .arg(p.Percentile)
            .arg((content.NetworkType == NetworkKind::CS ? kCombined : kSeparate).in(l)) };
    return std::make_unique<TablePage>(
        PageName(number), kParametersTitle.in(l), Columns(kParameter, content, l), std::move(rows), look);
}

// A micropollutant's three box charts side by side, on one scale.
std::unique_ptr<ReportPage> BoxChartsPage(int number, const micro::MipResult& r, Language l)
{
    constexpr MipBoxColumn kColumns[]
        = { MipBoxColumn::Inlet, MipBoxColumn::Outlet, MipBoxColumn::OutletPeak };
    auto page = std::make_unique<ChartRowPage>(
        PageName(number), QString(kChartsTitle.in(l)).arg(Caption(r)), static_cast<int>(std::size(kColumns)));
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
        // Slots are found as GRAPH1 to GRAPH3, the index plus one, and used at once, so the page
        // must be made with as many slots as kColumns has entries.
        ChartSlot* slot = page->FindSlot(QStringLiteral("GRAPH") + QString::number(i + 1));
        // MipBoxesTop depends on the result alone, so its three charts get the same top and can be
        // compared by eye; another micropollutant's page may have another scale.
        slot->chart = std::make_unique<SceneChart>(
            charts::BuildMipBoxChart(charts::MipBox(r, kColumns[i]), kColumns[i], l, charts::MipBoxesTop(r)),
            slot->rect.size());
    }
    return page;
}

std::unique_ptr<ReportPage> HistoryPage(int number, const MipReportContent& content, Language l)
{
    const QStringList groups = micro::MipHistoryHeader(0, l);
    const QStringList statistics = micro::MipHistoryHeader(1, l);
    std::vector<QStringList> rows;
    for (int c = 0; c < micro::MipHistoryColumns; ++c) {
        // Columns 0 to 13 are concentrations, 14 has no unit and those from 15 on are masses.
        // These limits must follow any change to the history's columns.
        const QString unit = c < 14 ? QStringLiteral("ug/L") : c == 14 ? QString() : QStringLiteral("g");
        QStringList row { groups[c] + QStringLiteral(" - ") + statistics[c], unit };
        for (const micro::MipResult& r : content.results)
            row << micro::MipHistoryCellText(r.history[static_cast<std::size_t>(c)]);
        rows.push_back(row);
    }
    return std::make_unique<TablePage>(PageName(number), kHistoryTitle.in(l), Columns(kValue, content, l),
        std::move(rows), TableLook { 7.5, 9.5, true, QString() });
}

std::unique_ptr<ReportPage> BalancePage(int number, const MipReportContent& content, Language l)
{
    const app::ProgramFormat f = app::ProgramFormat::Program();
    std::vector<QStringList> rows;
    for (std::size_t i = 0; i < std::size(kBalanceRows); ++i)
        rows.push_back({ kBalanceRows[i].in(l), i < 4 ? QStringLiteral("g") : QStringLiteral("%") });
    for (const micro::MipResult& r : content.results) {
        const micro::MipMassBalance& b = r.balance;
        // There may be no error to give, which prints a dash. Otherwise it keeps three significant
        // digits, with a decimal comma to match the program's style: 0.0012345 becomes "0,00123".
        const std::optional<double> error = b.ErrorPercent();
        // Same order as the first four entries of kBalanceRows.
        const double values[] = { b.In, b.Out, b.StoredChange, b.Biodegraded };
        for (std::size_t i = 0; i < 4; ++i)
            rows[i] << f.FormatFixed(values[i], 6);
        // The error is rounding when the model is sound: shown to where rounding shows.
        rows[4] << (error ? QString::number(*error, 'g', 3).replace(QLatin1Char('.'), QLatin1Char(','))
                          : QStringLiteral("-"));
    }
    return std::make_unique<TablePage>(PageName(number), kBalanceTitle.in(l), Columns(kValue, content, l),
        std::move(rows), TableLook { 13, 11, true, kBalanceNote.in(l) });
}

} // namespace

int MipReportPages(int micropollutants)
{
    // Contents and parameters, one chart page each, then history and balance: 3 micropollutants
    // give 7 pages.
    return 2 + micropollutants + 2;
}

QString MipReportFileName(Language langue, const QDate& date)
{
    // The ISO form puts the year first, so files sorted by name are also in order of date, and it
    // has no slash to upset a path.
    return kFileName.in(langue) + QStringLiteral(" - ") + date.toString(Qt::ISODate) + QStringLiteral(".pdf");
}

std::unique_ptr<Report> MakeMipReport(const MipReportContent& content, Language l)
{
    auto report
        = std::make_unique<Report>(QStringLiteral("GesVisuMIP%1").arg(StoredLanguage(l)), kHeading.in(l));
    const int micropollutants = static_cast<int>(content.results.size());
    std::vector<ContentsLine> lines { { kParametersTitle.in(l), 2 } };
    // Chart pages start at 3, so result n stands on page 2 + n. This holds when the results are
    // numbered from 1 in order and without gaps, since the pages themselves are numbered by
    // counting.
    for (const micro::MipResult& r : content.results)
        lines.push_back({ QString(kChartsTitle.in(l)).arg(Caption(r)), 2 + r.n });
    lines.push_back({ kHistoryTitle.in(l), 3 + micropollutants });
    lines.push_back({ kBalanceTitle.in(l), 4 + micropollutants });
    report->AddPage(std::make_unique<ContentsPage>(PageName(1), kContentsTitle.in(l),
        QStringLiteral("Nimbel Talmère"), kExportTitle.in(l), QString(), std::move(lines)));
    report->AddPage(ParametersPage(2, content, l));
    // Must arrive at the numbers listed above: with 3 results the charts take 3 to 5, the history
    // 6 and the balance 7.
    int number = 3;
    for (const micro::MipResult& r : content.results)
        report->AddPage(BoxChartsPage(number++, r, l));
    report->AddPage(HistoryPage(number++, content, l));
    report->AddPage(BalancePage(number, content, l));
    return report;
}

} // namespace nimbel::gui::report
