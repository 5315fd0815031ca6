#include "invoice/Money.h"
#include "output/ExtendedNumber.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace qelvano;

TEST(EighteenDigitText, RoundsToEighteenDigitsAndPicksTheNotation)
{
    const std::pair<Extended, const char*> cases[] = {
        {100.0L / 1.13L, "88.4955752212389381"},
        {113.0L / 1.13L, "100"},
        {11.3L / 1.13L, "10"},
        {0, "0"},
        {-2.5L, "-2.5"},
        {0.1L, "0.1"},
        {0.0001L, "0.0001"},
        {0.000123L, "0.000123"},
        {0.00001L, "1E-5"},
        {-1.5e-7L, "-1.5E-7"},
        {999999999999999999.0L, "999999999999999999"},
        {1e17L, "100000000000000000"},
        {1e18L, "1E18"},
        {123456789012345678901.0L, "1.23456789012345679E20"},
        {2.0L / 3.0L, "0.666666666666666667"},
        {1e4000L, "1E4000"},
        {std::numeric_limits<Extended>::quiet_NaN(), "NAN"},
        {-std::numeric_limits<Extended>::infinity(), "-INF"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(EighteenDigitText(value), QString::fromLatin1(text)) << text;
}

TEST(ReadExtendedNumber, AcceptsTheDecimalGrammarOnly)
{
    const std::pair<const char*, Extended> numbers[] = {
        {"113", 113}, {"  12.5  ", 12.5L}, {"+5", 5}, {"-.5", -0.5L}, {"5.", 5},
        {"1e3", 1000}, {"1E+3", 1000}, {"2.5e-1", 0.25L}, {"0.13", 0.13L}, {"1e4000", 1e4000L},
    };
    for (const auto& [text, value] : numbers) {
        const auto read = ReadExtendedNumber(QString::fromLatin1(text));
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_EQ(*read, value) << text;
    }
    const char16_t* notNumbers[] = {
        u"", u"   ", u".", u"e5", u"1e", u"1e+", u"1,5", u"12%", u"\t5", u"5\n", u"１２", u"¥5",
        u"1 000", u"--1", u"1.2.3", u"0x10", u"inf", u"nan", u"1e5000",
    };
    for (const char16_t* text : notNumbers)
        EXPECT_FALSE(ReadExtendedNumber(QString::fromUtf16(text)).has_value()) << QString::fromUtf16(text).toStdString();
}

// Plain decimals are read without strtold where the digits allow it; the value must be
// the same nearest extended value either way, on both sides of those limits.
TEST(ReadExtendedNumber, PlainDecimalsReadAsStrtoldReadsThem)
{
    const char* texts[] = {
        "0.13", "4554.34", "-277814.74", "0", "-0", "0.0", "000123.4500", ".5", "-.000001",
        "9999999999999999999", "99999999999999999999", "1234567890.123456789", "1234567890.1234567891",
        "0.000000000000000000000000001", "0.0000000000000000000000000001", "18446744073709551615",
        "0.1000000000000000000000000000",
    };
    for (const char* text : texts) {
        const auto read = ReadExtendedNumber(QString::fromLatin1(text));
        ASSERT_TRUE(read.has_value()) << text;
        const Extended expected = std::strtold(text, nullptr);
        EXPECT_EQ(*read, expected) << text;
        EXPECT_EQ(std::signbit(*read), std::signbit(expected)) << text;
    }
}

namespace {

// The 18-digit text as its rule states it, from printf's correctly rounded digits.
QString ReferenceText(Extended value)
{
    if (value == 0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", value);
    std::string s = buf;
    const bool negative = s[0] == '-';
    const std::size_t e = s.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (s[i] != '.')
            digits += s[i];
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exponent = std::stoi(s.substr(e + 1)) + 1;
    std::string out = negative ? "-" : "";
    if (exponent >= -3 && exponent <= 18) {
        if (exponent >= 1) {
            std::string whole = digits.substr(0, std::min<std::size_t>(digits.size(), exponent));
            whole.resize(std::size_t(exponent), '0');
            out += whole;
            if (digits.size() > std::size_t(exponent))
                out += "." + digits.substr(std::size_t(exponent));
        } else {
            out += "0." + std::string(std::size_t(-exponent), '0') + digits;
        }
    } else {
        out += digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "") + "E" + std::to_string(exponent - 1);
    }
    return QString::fromStdString(out);
}

} // namespace

// The fast exact path must agree with printf's rounding everywhere, ties and carries
// into a new digit included.
TEST(EighteenDigitText, AgreesWithCorrectRoundingAcrossMagnitudes)
{
    std::uint64_t state = 88172645463325252ULL;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    std::vector<Extended> values = {
        100000000000000000.5L, 100000000000000001.5L, 999999999999999999.5L, 99999999999999999.95L,
        0.1L, 0.3L, 1.0L / 3, 2.0L / 3, 1e-4L, 9.99999999999999999999e-5L, 1e-10L, 1e-11L, 1e17L, 1e18L, 5e-324L,
    };
    for (int i = 0; i < 200000; ++i) {
        const Extended mantissa = Extended(next() >> 1) / Extended(1ULL << 63); // [0, 1)
        const int exponent = int(next() % 60) - 30;
        values.push_back(mantissa * std::pow(10.0L, exponent) * (i % 2 ? -1 : 1));
        const Extended amount = Extended(next() % 100000000) / 100; // cents up to a million
        const Extended rate = Extended(next() % 20) / 100;
        values.push_back(amount / (1 + rate));
    }
    int mismatches = 0;
    for (Extended v : values)
        if (EighteenDigitText(v) != ReferenceText(v) && ++mismatches <= 5)
            ADD_FAILURE() << ReferenceText(v).toStdString() << " written as " << EighteenDigitText(v).toStdString();
    EXPECT_EQ(mismatches, 0);
}

// The invoice reads a money field straight from its ten-thousandths; that must be the
// very value its decimal text reads as.
TEST(ReadExtendedNumber, MoneyReadsAsItsText)
{
    std::uint64_t state = 1234567;
    for (int i = 0; i < 100000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const Money money{std::int64_t(state >> 20) % 100000000000000LL * (i % 3 ? 1 : -1)};
        const auto read = ReadExtendedNumber(money.ToText());
        ASSERT_TRUE(read.has_value());
        ASSERT_EQ(*read, Extended(money.tenThousandths) / 10000) << money.ToText().toStdString();
    }
}
