// The table store at the size of a year of 6-minute steps and more: append 100,000 rows of the
// series layout with its date+time tag, close, reopen, walk the tag.
#include "core/store/table.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace nimbel::store;

namespace {

// TIMEMES is 8 characters wide, just enough for "HH:MM:00". The names must match the fields in the
// index expression and the FieldNo calls below.
const FieldList kImportLayout
    = { { "DATEMES", 'D', 8, 0 }, { "TIMEMES", 'C', 8, 0 }, { "INFLOW", 'N', 20, 6 }, { "COD", 'N', 20, 6 },
          { "TKN", 'N', 20, 6 }, { "TSS", 'N', 20, 6 }, { "NO3", 'N', 20, 6 } };

// Each timed iteration covers the whole cycle, from creating the table to walking it, since the
// timer is never paused. Only the path and the time texts are prepared outside the loop.
void AppendCloseReopenWalk(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("IMPORT.DBF"));
    // One text per 6-minute slot of a day, built once so that formatting is not measured. Slot 37
    // gives hour 37 / 10 = 3 and minute 37 % 10 * 6 = 42, so "03:42:00".
    std::vector<QString> times;
    for (int i = 0; i < 240; ++i)
        times.push_back(QStringLiteral("%1:%2:00")
                            .arg(i / 10, 2, 10, QLatin1Char('0'))
                            .arg(i % 10 * 6, 2, 10, QLatin1Char('0')));
    double checksum = 0;
    for (auto _ : state) {
        Table::DeleteTable(path);
        Table::CreateTable(path, kImportLayout);
        {
            // The inner scope destroys this exclusive table before the same path is opened again
            // for the walk.
            Table t(nullptr, path);
            t.setExclusive(true);
            t.Open();
            // The tag is made while the table is still empty, so the cost of keeping it up to date
            // falls within the appends. DTOS writes the date as YYYYMMDD, which makes the text
            // order of the keys chronological.
            t.IndexTag(QStringLiteral("PK"), QStringLiteral("DTOS(DATEMES)+TIMEMES"));
            const int date = t.FieldNo("DATEMES"), time = t.FieldNo("TIMEMES"), inflow = t.FieldNo("INFLOW"),
                      cod = t.FieldNo("COD");
            const QDate start(2023, 1, 1);
            // Rows arrive already in key order. With 100,000 rows the last one, i = 99,999, falls
            // on day offset 416 in slot 159, "15:54:00".
            for (int i = 0; i < rows; ++i) {
                t.Append();
                t.SetDate(date, start.addDays(i / 240));
                t.SetString(time, times[static_cast<std::size_t>(i % 240)]);
                t.SetFloat(inflow, (i % 97) * 0.125);
                t.SetFloat(cod, 40.0 + i % 13);
                t.Post();
            }
        }
        Table t(nullptr, path);
        t.Open();
        t.setIndexOrder(QStringLiteral("PK"));
        const int inflow = t.FieldNo("INFLOW");
        for (t.First(); !t.Eof(); t.Next())
            checksum += t.AsFloat(inflow);
    }
    // Using the sum keeps the reads of the walk from being optimised away.
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(state.iterations() * rows);
}

} // namespace

BENCHMARK(AppendCloseReopenWalk)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
