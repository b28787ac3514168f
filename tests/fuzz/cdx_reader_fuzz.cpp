// An index file of any bytes read as the table does when it opens: every tag, its expression and
// its entries; and, for what reads, the tags checked against a few rows and rewritten.
#include "core/exceptions.h"
#include "core/store/cdx_file.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>

using namespace nimbel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzz::WriteInput(QStringLiteral("TABLE.CDX"), data, size);
    try {
        const std::vector<store::CdxTag> tags = store::ReadCdx(path, [](const std::string& expression) {
            return expression.find("DTOS") != std::string::npos || expression.find('+') != std::string::npos
                ? ' '
                : '\0';
        });
        // What reads must write back as a file that reads the same.
        const QString copy = fuzz::ScratchFile(QStringLiteral("COPY.CDX"));
        store::WriteCdx(copy, tags);
        const std::vector<store::CdxTag> again = store::ReadCdx(copy, [&](const std::string& expression) {
            for (const store::CdxTag& tag : tags)
                if (tag.keyExpression == expression)
                    return tag.filler;
            return ' ';
        });
        if (again.size() != tags.size())
            __builtin_trap();
        for (std::size_t i = 0; i < tags.size(); ++i)
            if (again[i].entries.size() != tags[i].entries.size())
                __builtin_trap();
    } catch (const EDatabaseError&) {
    }
    return 0;
}
