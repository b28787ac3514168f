// A whole workbook file through the import into IMPORT.DBF: the zip container, the small parts,
// the worksheet and the cells' conversions. A refused file is a fine outcome; a crash, a hang or
// a sanitizer report is not.
#include "core/exceptions.h"
#include "core/intake/workbook_import.h"
#include "core/progress.h"
#include "core/store/table.h"
#include "fuzz_support.h"

using namespace nimbel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    store::Table& table = fuzz::ImportTable();
    intake::WorkbookImportSettings settings;
    settings.fileName = fuzz::WriteInput(QStringLiteral("book.xlsx"), data, size);
    settings.firstRow = 1;
    settings.langue = Language::English;
    // Bombs are refused by these caps; smaller ones keep each run short.
    settings.limits.maxExpandedBytes = 8 << 20;
    NoProgress progress;
    try {
        intake::ImportWorkbook(table, settings, progress);
    } catch (const Exception&) {
    }
    return 0;
}
