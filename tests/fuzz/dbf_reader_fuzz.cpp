// A table file of any bytes opened (its index file missing, so rebuilt from the tags the program
// knows for IMPORT.DBF when the layout allows) and every field of every row read as the program
// reads them.
#include "core/exceptions.h"
#include "core/store/table.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>

using namespace nimbel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzz::WriteInput(QStringLiteral("TABLE.DBF"), data, size);
    QFile::remove(fuzz::ScratchFile(QStringLiteral("TABLE.CDX")));
    store::Table table(nullptr, path);
    table.setKnownTags({ { "PK", "DTOS(DATEMES)+TIMEMES", "", false } });
    try {
        table.Open();
        const int fields = static_cast<int>(table.fields().size());
        for (table.First(); !table.Eof(); table.Next()) {
            for (int f = 0; f < fields; ++f) {
                try {
                    (void)table.AsString(f);
                    if (table.fields()[static_cast<std::size_t>(f)].type == 'N')
                        (void)table.AsFloat(f);
                    if (table.fields()[static_cast<std::size_t>(f)].type == 'D')
                        (void)table.AsDate(f);
                } catch (const EDatabaseError&) {
                }
            }
        }
        table.Close();
    } catch (const EDatabaseError&) {
    }
    return 0;
}
