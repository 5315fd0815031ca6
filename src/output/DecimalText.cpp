#include "output/DecimalText.h"

#include "invoice/NumberText.h"

#include <QByteArray>

#include <cmath>
#include <string>

namespace qelvano {
namespace {

// Drops trailing zeros of the fraction and the point they leave; "-0" becomes "0".
void TrimFraction(std::string& text)
{
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    if (text == "-0")
        text = "0";
}

} // namespace

// The rounding works on the decimal digits as typed, not on a binary double: 0.125 with two
// decimals must give 0.13 and a price typed with 15 decimals must keep its first 13 exactly.
// Neither Qt nor the C library rounds decimal text itself, so the digits are handled here.
std::optional<QString> PlainDecimalText(QStringView text, int maxDecimals)
{
    const std::optional<double> value = ParseDecimal(text);
    if (!value)
        return std::nullopt;
    if (*value == 0) // a value too small for a double is read as 0, and written so
        return QStringLiteral("0");
    const std::optional<std::string> grammar = DecimalGrammarText(text);
    if (!grammar)
        return std::nullopt;
    const std::string& s = *grammar;
    std::size_t at = 0;
    const bool negative = s[at] == '-';
    if (s[at] == '-' || s[at] == '+')
        ++at;
    std::string digits;
    long long point = -1; // digits before the decimal point
    for (; at < s.size() && s[at] != 'e' && s[at] != 'E'; ++at) {
        if (s[at] == '.')
            point = (long long)digits.size();
        else
            digits.push_back(s[at]);
    }
    if (point < 0)
        point = (long long)digits.size();
    if (at < s.size()) {
        // A value within the double range has an exponent of a few hundred once its digits
        // are counted; a longer exponent goes with a text of as many zeros, not worth writing.
        const std::string exponent = s.substr(at + 1);
        if (exponent.size() > 7)
            return std::nullopt;
        point += std::stoll(exponent);
    }
    // Leading zeros do not change the value.
    std::size_t lead = 0;
    while (lead < digits.size() && digits[lead] == '0')
        ++lead;
    digits.erase(0, lead);
    point -= (long long)lead;
    if (digits.empty())
        return QStringLiteral("0");
    if (point > 400 || point < -400 - (long long)digits.size())
        return std::nullopt;

    std::string whole;
    std::string fraction;
    if (point <= 0) {
        whole = "0";
        fraction = std::string(std::size_t(-point), '0') + digits;
    } else if (point >= (long long)digits.size()) {
        whole = digits + std::string(std::size_t(point - (long long)digits.size()), '0');
    } else {
        whole = digits.substr(0, std::size_t(point));
        fraction = digits.substr(std::size_t(point));
    }
    if ((int)fraction.size() > maxDecimals) {
        const bool up = fraction[std::size_t(maxDecimals)] >= '5';
        fraction.resize(std::size_t(maxDecimals));
        if (up) {
            // Carry through the fraction into the whole part.
            std::string number = whole + fraction;
            int k = int(number.size()) - 1;
            for (; k >= 0 && number[std::size_t(k)] == '9'; --k)
                number[std::size_t(k)] = '0';
            if (k < 0)
                number.insert(number.begin(), '1');
            else
                ++number[std::size_t(k)];
            whole = number.substr(0, number.size() - fraction.size());
            fraction = number.substr(whole.size());
        }
    }
    std::string out = negative ? "-" : "";
    out += whole;
    if (!fraction.empty())
        out += "." + fraction;
    TrimFraction(out);
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString PlainDecimalText(long double value, int maxDecimals, int maxChars)
{
    if (!std::isfinite(value))
        return QString::fromLatin1(std::isnan(value) ? "NAN" : "INF");
    // Through a double: a quantity of at most 16 characters needs no more digits, and the
    // C library's long double formats are not the same on every system this builds for.
    QString text;
    for (int decimals = maxDecimals;; --decimals) {
        const QByteArray digits = QByteArray::number(double(value), 'f', decimals);
        std::string trimmed(digits.constData(), std::size_t(digits.size()));
        TrimFraction(trimmed);
        text = QString::fromLatin1(trimmed.data(), qsizetype(trimmed.size()));
        if (text.size() <= maxChars || decimals == 0)
            return text;
    }
}

} // namespace qelvano
