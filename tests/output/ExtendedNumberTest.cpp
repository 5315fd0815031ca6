#include "output/ExtendedNumber.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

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
