#include "invoice/NumberText.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

using namespace qelvano;

TEST(GeneralNumberText, FifteenDigitsPlainOrExponent)
{
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {0, "0"}, {-0.0, "0"}, {1, "1"}, {0.13, "0.13"}, {-12.5, "-12.5"}, {100, "100"},
        {1e15, "1E15"}, {999999999999999, "999999999999999"}, {1e14, "100000000000000"},
        {0.0001, "0.0001"}, {0.00001, "1E-5"}, {-0.00001, "-1E-5"}, {1.5e-7, "1.5E-7"},
        {2.675, "2.675"}, {0.1 + 0.2, "0.3"}, {1234567890123456789.0, "1.23456789012346E18"},
        {123456.789, "123456.789"}, {1e300, "1E300"},
        // Rounding to 15 digits can carry into the next power of ten, which decides the form.
        {999999999999999.9, "1E15"}, {0.000099999999999999999, "0.0001"}, {-0.00009999, "-9.999E-5"},
        {0.1234567890123456, "0.123456789012346"}, {5e-324, "4.94065645841247E-324"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"}, {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GeneralNumberText(c.value), QString::fromLatin1(c.text)) << c.value;
}

// The text carries the value rounded to 15 significant digits, whichever way it was
// found: figures with few digits (prices, rates) and arbitrary doubles alike.
TEST(GeneralNumberText, DigitsAreTheValueRoundedToFifteen)
{
    std::vector<double> values;
    for (int i = -2000; i <= 2000; ++i)
        values.push_back(i / 100.0 + i * 1000.0);
    std::mt19937_64 random(5);
    for (int i = 0; i < 5000; ++i) {
        double v;
        const std::uint64_t bits = random();
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v))
            values.push_back(v);
    }
    values.insert(values.end(), {123456789012345.6, 0.1 + 0.7, 1.0 / 3, 2.2250738585072014e-308, 4e-320});
    for (const double v : values) {
        char reference[40];
        std::snprintf(reference, sizeof reference, "%.14e", v);
        EXPECT_EQ(GeneralNumberText(v).toDouble(), std::strtod(reference, nullptr)) << reference;
    }
}

TEST(RoundDecimals, HalfAwayFromZeroOnTheDecimalForm)
{
    struct Case { double value; double rounded; };
    const Case cases[] = {
        {2.675, 2.68}, {0.285, 0.29}, {-1.005, -1.01}, {0.004, 0}, {1.005, 1.01}, {-2.675, -2.68},
        {12.345, 12.35}, {0.995, 1}, {99.995, 100}, {-0.004, 0}, {113, 113}, {1e20, 1e20},
        {100.0 / 1.17 * 0.17, 14.53}, {113.0 / 1.13 * 0.13, 13}, {277814.74, 277814.74}, {0.1, 0.1},
        {0.1 + 0.2, 0.3}, {-0.0, 0}, {5e-324, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundDecimals(c.value, 2), c.rounded) << c.value;
}

TEST(TwoDecimalText, ZeroPointZeroZeroPattern)
{
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {0, "0.00"}, {113, "113.00"}, {0.456, "0.46"}, {-0.456, "-0.46"}, {12.345, "12.35"},
        {-0.001, "0.00"}, {100000.01, "100000.01"}, {1234567.899, "1234567.90"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TwoDecimalText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(ParseDecimal, AcceptsOnlyTheDecimalGrammar)
{
    struct Case { const char16_t* text; std::optional<double> value; };
    const Case cases[] = {
        {u"12.5", 12.5}, {u"  -3 ", -3}, {u"+.5", 0.5}, {u"5.", 5}, {u"1e3", 1000}, {u"1.5E-2", 0.015},
        {u"", std::nullopt}, {u"   ", std::nullopt}, {u"12,5", std::nullopt}, {u"13%", std::nullopt},
        {u"¥5", std::nullopt}, {u"１２", std::nullopt}, {u"1e", std::nullopt}, {u"1.2.3", std::nullopt},
        {u"abc", std::nullopt}, {u".", std::nullopt}, {u"1e999", std::nullopt}, {u"\t1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDecimal(QString::fromUtf16(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST(TrimControl, RemovesCodesUpTo32ButNotIdeographicSpace)
{
    EXPECT_EQ(TrimControl(u"\t a b \r\n"), QStringLiteral("a b"));
    EXPECT_EQ(TrimControl(u"\u3000x\u3000"), QString::fromUtf16(u"\u3000x\u3000"));
    EXPECT_EQ(TrimControl(u" \x01 "), QString());
}
