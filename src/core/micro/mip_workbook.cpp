/*
 * Lays the micropollutant results out as two worksheets in the language asked for. The history
 * sheet is filled from the results in memory alone. The events sheet walks the RESMIP table and
 * uses the same results to turn a micropollutant number into its name. Cells are written by column
 * number, so the heading arrays and the code that writes the values must keep the same order.
 */
#include "core/micro/mip_workbook.h"

#include "core/bilingual.h"
#include "core/store/table.h"
#include "core/store/table_order.h"

namespace nimbel::micro {

namespace {

const QString kSix = QStringLiteral("0.000000");
const QString kWhole = QStringLiteral("0");

const Bilingual kHistorySheet { "History", "Historique" };
const Bilingual kEventsSheet { "Events", "Evénements" };
const Bilingual kNumber { "#", "#" };
const Bilingual kName { "Micropollutant", "Micropolluant" };
const Bilingual kBalance { "Mass balance", "Bilan de masse" };
// HistorySheet writes the four masses in this order and then the error, at offsets 0 to 4 from the
// first balance column.
const Bilingual kBalanceColumns[] = { { "In (g)", "Entrée (g)" }, { "Out (g)", "Sortie (g)" },
    { "Change of mass held (g)", "Variation de la masse retenue (g)" },
    { "Biodegraded (g)", "Biodégradée (g)" }, { "Error (%)", "Ecart (%)" } };
// EventsSheet writes its cells under these headings by the literal columns 0 to 10, so a heading
// inserted here needs the numbers there moved as well.
const Bilingual kEventColumns[] = { { "#", "#" }, { "Micropollutant", "Micropolluant" },
    { "Event", "Evénement" }, { "Start date", "Date de début" }, { "Start time", "Heure de début" },
    { "End date", "Date de fin" }, { "End time", "Heure de fin" },
    { "Inlet concentration, event mean (ug/L)", "Concentration entrée, moyenne de l'événement (ug/L)" },
    { "Outlet concentration, event mean (ug/L)", "Concentration sortie, moyenne de l'événement (ug/L)" },
    { "Outlet concentration, event peak (ug/L)", "Concentration sortie, maximum de l'événement (ug/L)" },
    { "Inflow (m3)", "Volume entrant (m3)" } };

// The grid as the results page shows it: two header rows, a row per micropollutant, and the
// mass balance in the columns after it.
results::WorkbookSheet HistorySheet(const std::vector<MipResult>& results, Language l)
{
    results::WorkbookSheet sheet(kHistorySheet.in(l));
    const QStringList groups = MipHistoryHeader(0, l);
    const QStringList statistics = MipHistoryHeader(1, l);
    sheet.Header(0, 0, kNumber.in(l));
    sheet.Header(0, 1, kName.in(l));
    for (int c = 0; c < MipHistoryColumns; ++c) {
        sheet.Header(0, c + 2, groups[c]);
        sheet.Header(1, c + 2, statistics[c]);
    }
    // Columns 0 and 1 hold the number and the name, so statistic c stands in column c + 2 and the
    // balance starts right after the last one.
    const int balance = MipHistoryColumns + 2;
    for (std::size_t i = 0; i < std::size(kBalanceColumns); ++i) {
        sheet.Header(0, balance + static_cast<int>(i), kBalance.in(l));
        sheet.Header(1, balance + static_cast<int>(i), kBalanceColumns[i].in(l));
    }
    int row = 2;
    for (const MipResult& r : results) {
        sheet.Number(row, 0, r.n, kWhole);
        sheet.Text(row, 1, r.name);
        for (int c = 0; c < MipHistoryColumns; ++c) {
            // An absent statistic leaves its cell empty; a 0 there would read as a computed
            // result.
            if (const std::optional<double>& v = r.history[static_cast<std::size_t>(c)])
                sheet.Number(row, c + 2, *v, kSix);
        }
        const MipMassBalance& b = r.balance;
        const double values[] = { b.In, b.Out, b.StoredChange, b.Biodegraded };
        for (int i = 0; i < 4; ++i)
            sheet.Number(row, balance + i, values[i], kSix);
        // The error column also stays empty when the balance yields no percentage.
        if (const std::optional<double> error = b.ErrorPercent())
            sheet.Number(row, balance + 4, *error);
        ++row;
    }
    sheet.Freeze(2, 2);
    return sheet;
}

results::WorkbookSheet EventsSheet(store::Table& resmip, const std::vector<MipResult>& results, Language l)
{
    results::WorkbookSheet sheet(kEventsSheet.in(l));
    for (std::size_t c = 0; c < std::size(kEventColumns); ++c)
        sheet.Header(0, static_cast<int>(c), kEventColumns[c].in(l));
    // Held until the function returns, so the table gets its earlier order back even if a field
    // read throws.
    const store::TableOrder order(resmip, QStringLiteral("PK"));
    int row = 1;
    for (resmip.First(); !resmip.Eof(); resmip.Next()) {
        // MIP is read as a floating-point number and cut to an int, so that it compares exactly
        // with the result's n.
        const int n = static_cast<int>(resmip.AsFloat("MIP"));
        QString name;
        // A row whose number matches no result is still written, with an empty name; if several
        // results share the number, the last one gives the name.
        for (const MipResult& r : results) {
            if (r.n == n)
                name = r.name;
        }
        sheet.Number(row, 0, n, kWhole);
        sheet.Text(row, 1, name);
        sheet.Number(row, 2, resmip.AsFloat("EVENT"), kWhole);
        sheet.Date(row, 3, resmip.AsDate("DATEDEB"));
        sheet.Text(row, 4, resmip.AsString("TIMEDEB"));
        sheet.Date(row, 5, resmip.AsDate("DATEFIN"));
        sheet.Text(row, 6, resmip.AsString("TIMEFIN"));
        sheet.Number(row, 7, resmip.AsFloat("CONCE"), kSix);
        sheet.Number(row, 8, resmip.AsFloat("CONCS"), kSix);
        sheet.Number(row, 9, resmip.AsFloat("CONCSMAX"), kSix);
        sheet.Number(row, 10, resmip.AsFloat("LOAD"), kSix);
        ++row;
    }
    sheet.Freeze(1);
    return sheet;
}

} // namespace

std::vector<results::WorkbookSheet> MipWorkbookSheets(
    store::Table& resmip, const std::vector<MipResult>& results, Language langue)
{
    return { HistorySheet(results, langue), EventsSheet(resmip, results, langue) };
}

} // namespace nimbel::micro
