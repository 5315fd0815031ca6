#include "output/ExtendedNumber.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace qelvano {
namespace {

// strtold follows LC_NUMERIC, which QCoreApplication sets from the environment; the file
// always uses ".", so numbers are read in the C locale whatever the user's settings.
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

} // namespace

std::optional<Extended> ReadExtendedNumber(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    std::string ascii;
    ascii.reserve(std::size_t(e - b));
    qsizetype i = b;
    if (i < e && (text[i] == u'+' || text[i] == u'-'))
        ascii.push_back(char(text[i++].unicode()));
    int digits = 0;
    for (; i < e && IsDigit(text[i].unicode()); ++i, ++digits)
        ascii.push_back(char(text[i].unicode()));
    if (i < e && text[i] == u'.') {
        ascii.push_back('.');
        for (++i; i < e && IsDigit(text[i].unicode()); ++i, ++digits)
            ascii.push_back(char(text[i].unicode()));
    }
    if (digits == 0)
        return std::nullopt;
    if (i < e && (text[i] == u'e' || text[i] == u'E')) {
        ascii.push_back('e');
        ++i;
        if (i < e && (text[i] == u'+' || text[i] == u'-'))
            ascii.push_back(char(text[i++].unicode()));
        int exponentDigits = 0;
        for (; i < e && IsDigit(text[i].unicode()); ++i, ++exponentDigits)
            ascii.push_back(char(text[i].unicode()));
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != e)
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const Extended value = strtold_l(ascii.c_str(), &end, CLocale());
    if (end != ascii.c_str() + ascii.size() || std::isinf(value))
        return std::nullopt;
    return value;
}

QString EighteenDigitText(Extended value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");

    // "%.17Le" gives d.ddddddddddddddddde±x: 18 significant digits, correctly rounded.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", value);
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::string digits;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.push_back(*p);
    const int exponent = std::atoi(p + 1) + 1; // value = 0.d1d2... x 10^exponent
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int n = int(digits.size());

    std::string out;
    if (negative)
        out.push_back('-');
    if (exponent >= -3 && exponent <= 18) {
        if (exponent >= 1) {
            for (int k = 0; k < exponent; ++k)
                out.push_back(k < n ? digits[std::size_t(k)] : '0');
            if (n > exponent)
                out += '.' + digits.substr(std::size_t(exponent));
        } else {
            out += "0.";
            out.append(std::size_t(-exponent), '0');
            out += digits;
        }
    } else {
        out.push_back(digits[0]);
        if (n > 1)
            out += '.' + digits.substr(1);
        out += 'E' + std::to_string(exponent - 1);
    }
    return QString::fromLatin1(out);
}

} // namespace qelvano
