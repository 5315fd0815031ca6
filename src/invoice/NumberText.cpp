#include "invoice/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace qelvano {
namespace {

// Decimal digits held in place: these texts are made for every figure of a long list.
class Digits {
public:
    void push_back(char c) { digits_[size_++] = c; }
    void pop_back() { --size_; }
    char back() const { return digits_[size_ - 1]; }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return std::size_t(size_); }
    char operator[](std::size_t i) const { return digits_[i]; }

private:
    char digits_[24]; // to_chars gives at most 17 significant digits of a double
    int size_ = 0;
};

// The value as at most 15 significant decimal digits (trailing zeros dropped) and the
// power of ten of the first digit: value = 0.d1d2... * 10^(exponent + 1).
struct Decimal15 {
    bool negative = false;
    Digits digits; // empty for zero
    int exponent = 0;
    bool exact = false; // the digits read back as the value itself
};

// Digits and exponent from to_chars output "[-]d[.ddd]e[+-]xx".
void ReadScientific(const char* p, Decimal15& d)
{
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
    if (*p == 'e')
        d.exponent = std::atoi(p + 1);
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

Decimal15 ToDecimal15(double value)
{
    Decimal15 d;
    if (value == 0)
        return d;
    char buf[40];
    // The shortest digits that read back as the value are, when there are at most 15 of
    // them, exactly the value rounded to 15 digits: a double is closer to them than half
    // the gap between 15-digit decimals. Most figures of a sales list (61, 4554.34) take
    // this path, which costs a fraction of rounding to a given precision. Subnormals carry
    // fewer bits, so the argument fails there.
    if (std::fabs(value) >= std::numeric_limits<double>::min()) {
        *std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific).ptr = '\0';
        ReadScientific(buf, d);
        if (d.digits.size() <= 15) {
            d.exact = true;
            return d;
        }
        d = Decimal15();
    }
    *std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific, 14).ptr = '\0';
    ReadScientific(buf, d);
    return d;
}

// A plain decimal text of at most 309 integer digits (a double's range), a point and up
// to kMaxDecimals decimals.
constexpr int kMaxDecimals = 15;
struct FixedText {
    char text[340];
    int size = 0;
    std::string_view view() const { return {text, std::size_t(size)}; }
};

// The plain decimal form of a Decimal15 rounded half away from zero to `decimals`
// fractional digits, with exactly that many decimals and at least one integer digit.
FixedText RoundedFixed(const Decimal15& d, int decimals)
{
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    const int n = int(d.digits.size());
    // The digit at power of ten p; 0 beyond the digits.
    const auto digitAt = [&](int p) {
        const int index = d.exponent - p;
        return index >= 0 && index < n ? d.digits[std::size_t(index)] - '0' : 0;
    };
    const int integerDigits = n == 0 ? 1 : std::max(d.exponent + 1, 1);
    const int count = integerDigits + decimals;
    // One place in front for a carry out of the first digit.
    char all[330];
    all[0] = '0';
    for (int k = 0; k < count; ++k)
        all[k + 1] = char('0' + digitAt(integerDigits - 1 - k));
    if (digitAt(-decimals - 1) >= 5) {
        int i = count;
        while (all[i] == '9')
            all[i--] = '0';
        ++all[i];
    }
    const char* first = all[0] == '0' ? all + 1 : all;
    const char* end = all + count + 1;
    const bool zero = std::all_of(first, end, [](char c) { return c == '0'; });

    FixedText out;
    if (d.negative && !zero)
        out.text[out.size++] = '-';
    const char* point = end - decimals;
    for (const char* p = first; p < point; ++p)
        out.text[out.size++] = *p;
    if (decimals > 0) {
        out.text[out.size++] = '.';
        for (const char* p = point; p < end; ++p)
            out.text[out.size++] = *p;
    }
    return out;
}

double ParseAscii(std::string_view text)
{
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

} // namespace

QString GeneralNumberText(double value)
{
    char out[kGeneralNumberChars];
    return QString::fromLatin1(out, GeneralNumberChars(value, out));
}

int NonFiniteNumberChars(long double value, char* out)
{
    const std::string_view text = std::isnan(value) ? "NAN" : !std::isinf(value) ? "" : value > 0 ? "INF" : "-INF";
    text.copy(out, text.size());
    return int(text.size());
}

int GeneralNumberChars(double value, char (&out)[kGeneralNumberChars])
{
    if (const int length = NonFiniteNumberChars(value, out))
        return length;
    const auto text = [&](std::string_view s) {
        s.copy(out, s.size());
        return int(s.size());
    };
    // Whole numbers below 10^15 (quantities, most prices) have at most 15 digits, so their
    // general text is the integer itself: written without finding the digits first.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        if (value == 0)
            return text("0");
        return int(std::to_chars(out, out + kGeneralNumberChars, static_cast<long long>(value)).ptr - out);
    }
    Decimal15 d = ToDecimal15(value);
    if (d.digits.empty())
        return text("0");
    // At most a sign, 15 digits, a point, 4 leading zeros or an exponent: 32 characters.
    int len = 0;
    if (d.negative)
        out[len++] = '-';
    const int n = int(d.digits.size());
    if (d.exponent < 15 && d.exponent >= -4) {
        if (d.exponent >= 0) {
            for (int i = 0; i <= d.exponent; ++i)
                out[len++] = i < n ? d.digits[std::size_t(i)] : '0';
            if (n > d.exponent + 1) {
                out[len++] = '.';
                for (int i = d.exponent + 1; i < n; ++i)
                    out[len++] = d.digits[std::size_t(i)];
            }
        } else {
            out[len++] = '0';
            out[len++] = '.';
            for (int i = 0; i < -d.exponent - 1; ++i)
                out[len++] = '0';
            for (int i = 0; i < n; ++i)
                out[len++] = d.digits[std::size_t(i)];
        }
    } else {
        out[len++] = d.digits[0];
        if (n > 1) {
            out[len++] = '.';
            for (int i = 1; i < n; ++i)
                out[len++] = d.digits[std::size_t(i)];
        }
        len += std::snprintf(out + len, sizeof out - std::size_t(len), "E%d", d.exponent);
    }
    return len;
}

std::optional<std::string> DecimalGrammarText(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    std::string s;
    s.reserve(std::size_t(e - b));
    qsizetype i = b;
    const auto at = [&](qsizetype k) { return k < e ? text[k].unicode() : char16_t(0); };
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    if (at(i) == u'+' || at(i) == u'-')
        s.push_back(char(text[i++].unicode()));
    int mantissaDigits = 0;
    bool point = false;
    for (; i < e; ++i) {
        const char16_t c = text[i].unicode();
        if (isDigit(c)) {
            ++mantissaDigits;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
        s.push_back(char(c));
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (at(i) == u'e' || at(i) == u'E') {
        s.push_back('e');
        ++i;
        if (at(i) == u'+' || at(i) == u'-')
            s.push_back(char(text[i++].unicode()));
        int expDigits = 0;
        for (; i < e && isDigit(text[i].unicode()); ++i, ++expDigits)
            s.push_back(char(text[i].unicode()));
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != e)
        return std::nullopt;
    return s;
}

std::optional<double> ParseDecimal(QStringView text)
{
    const std::optional<std::string> ascii = DecimalGrammarText(text);
    if (!ascii)
        return std::nullopt;
    const std::string& s = *ascii;
    // from_chars takes no leading '+'.
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    double v = 0;
    auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// RoundDecimals without decimal text, where that gives the same double: the value is
// rounded half away from zero at `digits` decimals as it stands rather than as its 15
// significant digits, which can differ only when the value lies within 10^-14 of its
// magnitude of a half-way point; and k / 10^digits, a correctly rounded division of two
// exact doubles, is the double nearest to the decimal k / 10^digits, as the text would
// read back. Nothing when the value is too near a half-way point or too large.
std::optional<double> RoundDecimalsDirectly(double value, int digits)
{
    static constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (digits < 0 || digits > 15)
        return std::nullopt;
    const double scale = kScales[digits];
    const double scaled = std::fabs(value) * scale;
    if (!(scaled < 0x1p52))
        return std::nullopt;
    double whole = std::floor(scaled);
    const double fraction = scaled - whole; // exact: whole and scaled share their exponent or whole is 0
    if (std::fabs(fraction - 0.5) <= scaled * 1e-12 + 1e-300)
        return std::nullopt;
    if (fraction > 0.5)
        whole += 1;
    if (whole == 0)
        return 0.0; // "0.00" reads back without a sign
    return std::copysign(whole / scale, value);
}

double RoundDecimals(double value, int digits)
{
    if (!std::isfinite(value))
        return value;
    if (const std::optional<double> rounded = RoundDecimalsDirectly(value, digits))
        return *rounded;
    const Decimal15 d = ToDecimal15(value);
    // A value with no more decimals than asked for (an amount of 277814.74) is its own
    // rounding: the text would read back as the same value.
    if (d.exact && int(d.digits.size()) - (d.exponent + 1) <= digits)
        return value;
    return ParseAscii(RoundedFixed(d, digits).view());
}

QString TwoDecimalText(double value)
{
    if (!std::isfinite(value))
        return GeneralNumberText(value);
    const FixedText text = RoundedFixed(ToDecimal15(value), 2);
    return QString::fromLatin1(text.text, text.size);
}

QString TrimControl(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 32)
        ++b;
    while (e > b && text[e - 1].unicode() <= 32)
        --e;
    return text.mid(b, e - b).toString();
}

} // namespace qelvano
