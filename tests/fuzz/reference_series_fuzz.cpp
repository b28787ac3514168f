// A reference series file of any bytes loaded into IMPORT.DBF, for both network types: every
// line read or refused with its number, the table left whole either way.
#include "core/app/run_log.h"
#include "core/exceptions.h"
#include "core/intake/reference_series.h"
#include "core/progress.h"
#include "core/store/table.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>

using namespace nimbel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    store::Table& table = fuzz::ImportTable();
    const QString path = fuzz::WriteInput(QStringLiteral("350.csv"), data, size);
    app::RunLog log;
    NoProgress progress;
    intake::StepContext context { log, progress };
    intake::ReferenceSeriesSettings settings;
    settings.A_catch = 25;
    settings.PE = 1500;
    settings.Flow_ret = 40;
    settings.NetworkType = size % 2 == 0 ? NetworkKind::SS : NetworkKind::CS;
    const std::uint32_t before = table.RecordCount();
    try {
        intake::LoadReferenceSeries(table, path, settings, context);
    } catch (const Exception&) {
        if (table.RecordCount() != before) // a refused file leaves the series as it was
            __builtin_trap();
    }
    return 0;
}
