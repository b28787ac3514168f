#include "core/store/xbase_text.h"
#include "core/store/xbase_text_buffer.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace nimbel::store {

namespace {

using Wide = unsigned __int128;

constexpr std::array<Wide, 24> kPow10 = [] {
    std::array<Wide, 24> table {};
    Wide p = 1;
    for (Wide& t : table) {
        t = p;
        p *= 10;
    }
    return table;
}();

std::uint64_t Pow10(int n)
{
    return static_cast<std::uint64_t>(kPow10[static_cast<size_t>(n)]);
}

// |value| cut to 16 significant decimal digits: digits * 10^(exponent - 15), where digits has
// exactly 16 digits (or is 0 for a zero value).
struct Decimal16 {
    std::uint64_t digits = 0;
    int exponent = 0;
    bool negative = false;
};

// Floor of a non-negative number scaled by a power of ten, and whether to_chars would round it
// up (to nearest, ties to even).
struct Scaled {
    std::uint64_t floor = 0;
    bool up = false;
};

bool Settle(Wide q, bool pastHalf, bool atHalf, Scaled& out)
{
    if (q >> 64)
        return false;
    out.floor = static_cast<std::uint64_t>(q);
    out.up = pastHalf || (atHalf && (q & 1) != 0);
    return true;
}

// |value| * 10^scale, exactly in 128 bits, where |value| = mantissa * 2^-shift (mantissa below
// 2^53). False when the numbers would not fit.
bool Scale(std::uint64_t mantissa, int shift, int scale, Scaled& out)
{
    if (scale >= 0) {
        if (scale >= static_cast<int>(kPow10.size()) - 1 || shift > 120 || shift < -64)
            return false;
        const Wide n = Wide { mantissa } * kPow10[static_cast<size_t>(scale)]; // below 2^127
        if (shift <= 0)
            return (n >> (127 + shift)) == 0 && Settle(n << -shift, false, false, out);
        const Wide rest = n & ((Wide { 1 } << shift) - 1);
        const Wide half = Wide { 1 } << (shift - 1);
        return Settle(n >> shift, rest > half, rest == half, out);
    }
    if (-scale >= static_cast<int>(kPow10.size()) || shift > 0 || shift < -70)
        return false;
    const Wide n = Wide { mantissa } << -shift; // an integer below 2^123
    const Wide divisor = kPow10[static_cast<size_t>(-scale)];
    const Wide twice = (n % divisor) * 2;
    return Settle(n / divisor, twice > divisor, twice == divisor, out);
}

// The 16-digit reduction done exactly in integers, for the magnitudes that tables hold. It gives
// the digits to_chars would, ties to even included; false leaves the value to to_chars.
bool ToDecimal16Exact(double value, Decimal16& dec)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-7 && magnitude < 1e38)) // also keeps subnormals out
        return false;
    // magnitude = mantissa * 2^-shift = (mantissa / 2^53) * 2^binaryExp
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const auto biased = static_cast<int>(bits >> 52);
    const std::uint64_t mantissa = (bits & ((std::uint64_t { 1 } << 52) - 1)) | (std::uint64_t { 1 } << 52);
    const int shift = 1075 - biased;
    const int binaryExp = biased - 1022;
    // floor(log10(2^(binaryExp-1))): the decimal exponent or one less, never more.
    int exponent = ((binaryExp - 1) * 78913) >> 18;
    Scaled scaled;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 3 || !Scale(mantissa, shift, 15 - exponent, scaled))
            return false;
        if (scaled.floor >= Pow10(16))
            ++exponent;
        else if (scaled.floor < Pow10(15))
            --exponent;
        else
            break;
    }
    dec.digits = scaled.floor + (scaled.up ? 1 : 0);
    dec.exponent = exponent;
    if (dec.digits == Pow10(16)) { // 9.99...95 rounded up to the next power of ten
        dec.digits = Pow10(15);
        ++dec.exponent;
    }
    dec.negative = value < 0;
    return true;
}

Decimal16 ToDecimal16(double value)
{
    Decimal16 dec;
    if (ToDecimal16Exact(value, dec))
        return dec;
    // Not the shortest form: exactly 16 digits, correctly rounded, "-d.ddddddddddddddde-dd".
    char sci[40];
    const auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 15);
    const char* p = sci;
    dec.negative = (*p == '-');
    p += dec.negative ? 1 : 0;
    for (; *p != 'e'; ++p) {
        if (*p != '.')
            dec.digits = dec.digits * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    ++p;
    const bool negativeExp = (*p == '-');
    int e = 0;
    std::from_chars(p + 1, res.ptr, e); // to_chars always writes the exponent's sign
    dec.exponent = negativeExp ? -e : e;
    return dec;
}

int DigitCount(std::uint64_t n) // n below 10^19
{
    int count = 0;
    while (count < 19 && n >= Pow10(count))
        ++count;
    return count;
}

void FillOverflow(char* out, int width)
{
    std::memset(out, '*', static_cast<size_t>(width));
}

bool JulianFromDigits(const char* text, long long& julianDay)
{
    int parts[3] = { 0, 0, 0 };
    const int widths[3] = { 4, 2, 2 };
    for (int part = 0, pos = 0; part < 3; ++part) {
        for (int i = 0; i < widths[part]; ++i, ++pos) {
            const char c = text[pos];
            if (c < '0' || c > '9')
                return false;
            parts[part] = parts[part] * 10 + (c - '0');
        }
    }
    const QDate date(parts[0], parts[1], parts[2]);
    if (!date.isValid())
        return false;
    julianDay = date.toJulianDay();
    return true;
}

} // namespace

namespace detail {

void FormatStr(double value, int width, int decimals, char* out)
{
    if (width <= 0)
        return;
    decimals = std::max(decimals, 0);
    // "0.d..." needs decimals + 2 characters at least; this also keeps absurd arguments short.
    if (!std::isfinite(value) || (decimals > 0 && decimals + 2 > width)) {
        FillOverflow(out, width);
        return;
    }
    if (value == 0) { // the commonest value of a working table, without the decimal expansion
        std::memset(out, ' ', static_cast<std::size_t>(width));
        char* p = out + width - decimals;
        std::memset(p, '0', static_cast<std::size_t>(decimals));
        if (decimals > 0)
            *--p = '.';
        *--p = '0';
        return;
    }
    const Decimal16 dec = ToDecimal16(value);
    if (dec.exponent + 1 > width) { // the integer digits alone do not fit
        FillOverflow(out, width);
        return;
    }
    // The value in units of 10^-decimals, rounded halves away from zero (the sign is apart):
    // `rounded` followed by `zeros` zeros. `kept` of the 16 digits stand left of that place.
    const int kept = dec.exponent + 1 + decimals;
    std::uint64_t rounded = 0;
    int zeros = 0;
    if (kept >= 16) {
        rounded = dec.digits;
        zeros = kept - 16;
    } else if (kept >= 0) {
        const std::uint64_t unit = Pow10(16 - kept);
        rounded = dec.digits / unit + (dec.digits % unit >= unit / 2 ? 1 : 0);
    }
    const int significant = rounded == 0 ? 0 : DigitCount(rounded) + zeros;
    const bool minus = dec.negative && rounded != 0; // never "-0"
    const int intDigits = std::max(significant - decimals, 1);
    const int length = intDigits + (decimals > 0 ? decimals + 1 : 0) + (minus ? 1 : 0);
    if (length > width) {
        FillOverflow(out, width);
        return;
    }
    char* p = out + width;
    for (int k = 0; k < decimals + intDigits; ++k) {
        if (k == decimals && decimals > 0)
            *--p = '.';
        if (k < zeros) {
            *--p = '0';
        } else {
            *--p = static_cast<char>('0' + rounded % 10);
            rounded /= 10;
        }
    }
    if (minus)
        *--p = '-';
    std::memset(out, ' ', static_cast<size_t>(p - out));
}

void FormatStrZero(double value, int width, int decimals, char* out)
{
    FormatStr(value, width, decimals, out);
    if (width <= 0 || out[0] == '*')
        return;
    // STR puts blanks, then an optional '-', then the digits: the sign moves to the front and
    // every place before the digits becomes '0'.
    for (int i = 0; i < width && (out[i] == ' ' || out[i] == '-'); ++i) {
        if (out[i] == '-') {
            out[i] = '0';
            out[0] = '-';
            break;
        }
        out[i] = '0';
    }
}

void FormatDtos(long long julianDay, char* out)
{
    int y = 0, m = 0, d = 0;
    if (julianDay != 0)
        QDate::fromJulianDay(julianDay).getDate(&y, &m, &d);
    // Day 0 is the empty date; a day outside years 1-9999 has no 8-digit form either.
    if (y < 1 || y > 9999) {
        std::memset(out, ' ', 8);
        return;
    }
    const auto put = [](char* at, int n, int digits) {
        for (int i = digits - 1; i >= 0; --i, n /= 10)
            at[i] = static_cast<char>('0' + n % 10);
    };
    put(out, y, 4);
    put(out + 4, m, 2);
    put(out + 6, d, 2);
}

} // namespace detail

std::string Str(double value, int width, int decimals)
{
    std::string text(static_cast<size_t>(std::max(width, 0)), ' ');
    detail::FormatStr(value, width, decimals, text.data());
    return text;
}

std::string StrZero(double value, int width, int decimals)
{
    std::string text(static_cast<size_t>(std::max(width, 0)), ' ');
    detail::FormatStrZero(value, width, decimals, text.data());
    return text;
}

bool IsOverflow(std::string_view text)
{
    return !text.empty() && text.find_first_not_of('*') == std::string_view::npos;
}

bool ParseNumericField(std::string_view text, double& value)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) { // a blank field, as freshly appended, reads as 0
        value = 0.0;
        return true;
    }
    const char* begin = text.data() + first;
    const char* stop = text.data() + text.find_last_not_of(' ') + 1;
    // Digits, at most one '.', a leading '-': from_chars would also take "inf", "nan" and
    // exponents, which a field never holds.
    const char* p = begin + (*begin == '-' ? 1 : 0);
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = -1;
    for (; p != stop; ++p) {
        if (*p >= '0' && *p <= '9') {
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
            ++count;
            decimals += decimals >= 0 ? 1 : 0;
        } else if (*p == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (count == 0)
        return false;
    decimals = std::max(decimals, 0);
    // Both operands exact, so one division is correctly rounded; longer texts go to from_chars.
    static constexpr double kExact10[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12,
        1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    if (count <= 15 && decimals <= 22) {
        const double magnitude = static_cast<double>(digits) / kExact10[decimals];
        value = *begin == '-' ? -magnitude : magnitude;
        return true;
    }
    double parsed = 0.0;
    const auto res = std::from_chars(begin, stop, parsed, std::chars_format::fixed);
    if (res.ec != std::errc() || res.ptr != stop)
        return false;
    value = parsed;
    return true;
}

std::string DtosFromJulian(long long julianDay)
{
    std::string text(8, ' ');
    detail::FormatDtos(julianDay, text.data());
    return text;
}

bool JulianFromDateField(std::string_view text, long long& julianDay)
{
    if (text.find_first_not_of(' ') == std::string_view::npos) {
        julianDay = 0;
        return true;
    }
    return text.size() == 8 && JulianFromDigits(text.data(), julianDay);
}

std::string NumericKey(double value)
{
    constexpr std::uint64_t top = std::uint64_t { 1 } << 63;
    std::uint64_t bits = value == 0.0 ? 0 : std::bit_cast<std::uint64_t>(value); // -0 is +0
    bits = (bits & top) ? ~bits : (bits | top);
    std::string key(8, '\0');
    for (int i = 7; i >= 0; --i, bits >>= 8)
        key[static_cast<size_t>(i)] = static_cast<char>(bits & 0xFF);
    return key;
}

double NumericKeyValue(std::string_view key)
{
    constexpr std::uint64_t top = std::uint64_t { 1 } << 63;
    std::uint64_t bits = 0;
    for (size_t i = 0; i < 8 && i < key.size(); ++i)
        bits = (bits << 8) | static_cast<unsigned char>(key[i]);
    bits = (bits & top) ? (bits & ~top) : ~bits;
    return std::bit_cast<double>(bits);
}

} // namespace nimbel::store
