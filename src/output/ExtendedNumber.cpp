#include "output/ExtendedNumber.h"

#include "invoice/NumberText.h"
#include "platform/CLocaleNumber.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace qelvano {
namespace {

// 10^n for n up to 27: 5^27 still fits a 64-bit significand, so every entry is exact.
Extended PowerOfTen(int n)
{
    static const auto powers = [] {
        std::array<Extended, 28> p{};
        p[0] = 1;
        for (std::size_t k = 1; k < p.size(); ++k)
            p[k] = p[k - 1] * 10;
        return p;
    }();
    return powers[std::size_t(n)];
}

// The value of "[-+]digits[.digits]" with at most 19 significant digits and 27 decimals,
// the figures an invoice holds, without strtold, which costs several times more: the
// digits as an integer and the power of ten are both exact, so their quotient, rounded
// once, is the same nearest value strtold finds. Anything else gives nothing.
std::optional<Extended> PlainDecimalValue(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::uint64_t mantissa = 0;
    int significant = 0;
    int decimals = 0;
    bool point = false;
    for (const char c : text) {
        if (c == '.') {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt; // an exponent
        if (point)
            ++decimals;
        if (significant > 0 || c != '0')
            ++significant;
        mantissa = mantissa * 10 + std::uint64_t(c - '0');
        if (significant > 19 || decimals > 27)
            return std::nullopt;
    }
    const Extended magnitude = decimals == 0 ? Extended(mantissa) : Extended(mantissa) / PowerOfTen(decimals);
    return negative ? -magnitude : magnitude;
}

} // namespace

std::optional<Extended> ReadExtendedNumber(QStringView text)
{
    const std::optional<std::string> grammarText = DecimalGrammarText(text);
    if (!grammarText)
        return std::nullopt;
    const std::string& ascii = *grammarText;
    if (const std::optional<Extended> plain = PlainDecimalValue(ascii))
        return plain;
    char* end = nullptr;
    errno = 0;
    const Extended value = StrtoldC(ascii.c_str(), &end);
    if (end != ascii.c_str() + ascii.size() || std::isinf(value))
        return std::nullopt;
    return value;
}

namespace {

constexpr std::uint64_t kTenTo17 = 100000000000000000ULL;
constexpr std::uint64_t kTenTo18 = 1000000000000000000ULL;

// The 18 significant digits of |value| (d1 not 0) and its decimal exponent k, |value| =
// d1.d2...d18 x 10^k, rounded to nearest with ties to even like printf. Exact integer
// arithmetic: |value| = m x 2^e with a 64-bit m, so |value| x 10^s = m x 5^s x 2^(e+s),
// and m x 5^s stays below 2^128 for s up to 27. Values outside that range (below about
// 1E-10, from 1E18 up) go through printf, which is exact too but several times slower.
bool EighteenDigits(Extended magnitude, std::uint64_t& digits, int& k)
{
    int e2 = 0;
    const Extended fraction = std::frexp(magnitude, &e2); // magnitude = fraction x 2^e2, fraction in [0.5, 1)
    const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    const int e = e2 - 64;
    k = int(std::floor((e2 - 1) * 0.30102999566398120)); // log10(2): k or one below it
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int s = 17 - k;
        if (s < 0 || s > 27)
            return false;
        unsigned __int128 n = m;
        for (int i = 0; i < s; ++i)
            n *= 5;
        const int t = e + s;
        std::uint64_t q;
        if (t >= 0) {
            if (t >= 64 || (n >> (127 - t)) != 0)
                return false;
            const unsigned __int128 shifted = n << t;
            if (shifted >= kTenTo18)
                q = kTenTo18; // too many digits: try the next exponent
            else
                q = std::uint64_t(shifted);
        } else {
            const int sh = -t;
            if (sh >= 127)
                return false;
            const unsigned __int128 whole = n >> sh;
            const unsigned __int128 rest = n - (whole << sh);
            const unsigned __int128 half = (unsigned __int128)1 << (sh - 1);
            if (whole >= kTenTo18) {
                q = kTenTo18;
            } else {
                q = std::uint64_t(whole);
                if (rest > half || (rest == half && (q & 1)))
                    ++q;
            }
        }
        if (q >= kTenTo18)
            ++k;
        else if (q < kTenTo17)
            --k;
        else {
            digits = q;
            return true;
        }
    }
    return false;
}

} // namespace

QString EighteenDigitText(Extended value)
{
    char out[kEighteenDigitChars];
    return QString::fromLatin1(out, EighteenDigitChars(value, out));
}

int EighteenDigitChars(Extended value, char (&out)[kEighteenDigitChars])
{
    if (const int length = NonFiniteNumberChars(value, out))
        return length;
    if (value == 0) {
        out[0] = '0';
        return 1;
    }

    const bool negative = std::signbit(value);
    char digits[24];
    int n = 18;
    int exponent = 0; // value = 0.d1d2... x 10^exponent
    std::uint64_t q = 0;
    int k = 0;
    if (EighteenDigits(std::fabs(value), q, k)) {
        for (int i = 17; i >= 0; --i, q /= 10)
            digits[i] = char('0' + q % 10);
        exponent = k + 1;
    } else {
        // "%.17Le" gives d.ddddddddddddddddde±x: 18 significant digits, correctly rounded.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(value));
        const char* p = buf;
        n = 0;
        for (; *p && *p != 'e'; ++p)
            if (*p >= '0' && *p <= '9')
                digits[n++] = *p;
        exponent = std::atoi(p + 1) + 1;
    }
    while (n > 1 && digits[n - 1] == '0')
        --n;

    int len = 0;
    if (negative)
        out[len++] = '-';
    if (exponent >= -3 && exponent <= 18) {
        if (exponent >= 1) {
            for (int i = 0; i < exponent; ++i)
                out[len++] = i < n ? digits[i] : '0';
            if (n > exponent) {
                out[len++] = '.';
                for (int i = exponent; i < n; ++i)
                    out[len++] = digits[i];
            }
        } else {
            out[len++] = '0';
            out[len++] = '.';
            for (int i = 0; i < -exponent; ++i)
                out[len++] = '0';
            for (int i = 0; i < n; ++i)
                out[len++] = digits[i];
        }
    } else {
        out[len++] = digits[0];
        if (n > 1) {
            out[len++] = '.';
            for (int i = 1; i < n; ++i)
                out[len++] = digits[i];
        }
        len += std::snprintf(out + len, sizeof out - std::size_t(len), "E%d", exponent - 1);
    }
    return len;
}

} // namespace qelvano
