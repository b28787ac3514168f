// Key expressions and FOR conditions of any text parsed against a small layout and, when they
// parse, evaluated on a few records: every key of one expression has one length.
#include "core/exceptions.h"
#include "core/store/key_expression.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using namespace nimbel;
using namespace nimbel::store;

namespace {

const FieldList& Layout()
{
    static const FieldList layout = [] {
        FieldList fields { { "DATEMES", 'D', 8, 0 }, { "TIMEMES", 'C', 8, 0 }, { "INFLOW", 'N', 20, 6 },
            { "MAT", 'N', 2, 0 }, { "POL", 'C', 3, 0 } };
        int offset = 1;
        for (FieldDef& f : fields) {
            f.offset = offset;
            offset += f.width;
        }
        return fields;
    }();
    return layout;
}

// A record of the layout from its deletion flag and its fields' texts, each cut or padded to width.
std::string Record(char flag, std::initializer_list<std::string> texts)
{
    std::string record(1, flag);
    auto field = Layout().begin();
    for (const std::string& text : texts) {
        std::string value = text.substr(0, static_cast<std::size_t>(field->width));
        value.resize(static_cast<std::size_t>(field->width), ' ');
        record += value;
        ++field;
    }
    return record;
}

// Ordinary values, blanks, and values at the edges of their fields (a NUL byte among them).
const std::vector<std::string>& Records()
{
    static const std::vector<std::string> records {
        Record(' ', { "20240301", "10:00:00", "            1.500000", " 3", "TKN" }),
        Record(' ', { "", "", "", "", "" }),
        Record('*', { "99991231", "23:59:59", "-9999999999999.99999", "-9", std::string("\xe9\0z", 3) }),
        Record(' ', { "2024x301", "\x01", "1e308", "**", "" }),
    };
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const KeyExpression key = KeyExpression::Parse(text, Layout());
        for (const std::string& record : Records()) {
            if (key.Evaluate(record.data()).size() != static_cast<std::size_t>(key.length()))
                __builtin_trap();
        }
    } catch (const EDatabaseError&) {
    }
    try {
        const ForCondition condition = ForCondition::Parse(text, Layout());
        for (const std::string& record : Records())
            (void)condition.Evaluate(record.data());
    } catch (const EDatabaseError&) {
    }
    return 0;
}
