#pragma once
// Numbers written as the reference files and the sample want them: fixed, "." as decimal mark,
// no grouping, trailing zeros left out, 0 as "0".

#include <algorithm>
#include <charconv>
#include <string>

namespace nimbel::refgen {

inline void AppendNumber(std::string& out, double value, int decimals)
{
    char buffer[64];
    const auto end
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    if (text.find('.') != std::string_view::npos) {
        while (text.back() == '0')
            text.remove_suffix(1);
        if (text.back() == '.')
            text.remove_suffix(1);
    }
    if (text == "-0")
        text = "0";
    out += text;
}

inline std::string NumberText(double value, int decimals)
{
    std::string text;
    AppendNumber(text, value, decimals);
    return text;
}

// The value as AppendNumber writes it, read back: what a reader of the text sees.
inline double Rounded(double value, int decimals)
{
    const std::string text = NumberText(value, decimals);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    return back;
}

} // namespace nimbel::refgen
