#include "invoice/NumberText.h"
#include "invoice/RunningTotals.h"
#include "invoice/SalesList.h"
#include "platform/UserError.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <limits>

using namespace qelvano;

TEST(SalesList, SetLineCountGrowsWithNullLinesAndShrinksFromTheEnd)
{
    SalesList list;
    list.SetLineCount(3);
    list.SetValue(2, GoodsName, QStringLiteral("笔"));
    EXPECT_EQ(list.LineCount(), 3);
    EXPECT_TRUE(IsNull(list.GetValue(0, GoodsName)));
    list.SetLineCount(2);
    list.SetLineCount(3);
    EXPECT_TRUE(IsNull(list.GetValue(2, GoodsName)));
    list.SetLineCount(-3);
    EXPECT_EQ(list.LineCount(), 0);
}

TEST(SalesList, SetValueConvertsToTheColumnKind)
{
    SalesList list;
    list.SetLineCount(1);
    list.SetValue(0, TaxRate, 0.13);
    EXPECT_EQ(list.GetValue(0, TaxRate), FieldValue(QStringLiteral("0.13")));
    list.SetValue(0, Quantity, 0.00001);
    EXPECT_EQ(list.GetText(0, Quantity), QStringLiteral("1E-5"));
    list.SetValue(0, TaxClassCode, 1010101020000000000.0);
    EXPECT_EQ(list.GetText(0, TaxClassCode), QStringLiteral("1.01010102E18"));
    list.SetValue(0, Amount, 12.34567);
    EXPECT_EQ(list.GetValue(0, Amount), FieldValue(Money{123457}));
    EXPECT_EQ(list.GetText(0, Amount), QStringLiteral("12.3457"));
    list.SetValue(0, Amount, QStringLiteral("113"));
    EXPECT_EQ(list.GetText(0, Amount), QStringLiteral("113"));
    list.SetValue(0, DeductionAmount, QStringLiteral("12.5"));
    EXPECT_EQ(list.GetValue(0, DeductionAmount), FieldValue(12.5));
    list.SetValue(0, LineNo, std::int32_t(7));
    EXPECT_EQ(list.GetText(0, LineNo), QStringLiteral("7"));
    EXPECT_EQ(list.GetText(0, SpecModel), QString());
}

TEST(SalesList, EveryKindBecomesTextTheSameWayGetTextShowsIt)
{
    struct Case { FieldValue value; const char* text; };
    const Case cases[] = {
        {std::int32_t(-42), "-42"},
        {Money{1250000}, "125"}, {Money{123450}, "12.345"}, {Money{-5}, "-0.0005"}, {Money{}, "0"},
        {0.13, "0.13"}, {1e15, "1E15"}, {-2.5e-7, "-2.5E-7"},
        {QStringLiteral(" 原样 "), " 原样 "},
    };
    for (const auto& c : cases) {
        SalesList list;
        list.SetLineCount(1);
        list.SetValue(0, PolicyNote, c.value);
        EXPECT_EQ(list.GetValue(0, PolicyNote), FieldValue(QString::fromUtf8(c.text))) << c.text;
        EXPECT_EQ(list.GetText(0, PolicyNote), QString::fromUtf8(c.text));
    }
}

TEST(SalesList, MoneyIsRoundedToFourDecimalsHalfAwayFromZero)
{
    struct Case { FieldValue value; std::int64_t tenThousandths; };
    const Case cases[] = {
        {1.03125, 10313}, {-1.03125, -10313}, {0.00004, 0}, {std::int32_t(7), 70000},
        {QStringLiteral("-0.5"), -5000}, {QStringLiteral(" 1e2 "), 1000000},
    };
    for (const auto& c : cases) {
        SalesList list;
        list.SetLineCount(1);
        list.SetValue(0, Amount, c.value);
        EXPECT_EQ(list.GetValue(0, Amount), FieldValue(Money{c.tenThousandths})) << c.tenThousandths;
    }
}

TEST(SalesList, FailedConversionLeavesZeroInMoneyAndNumberColumns)
{
    const std::pair<int, FieldValue> cases[] = {
        {DeductionAmount, QStringLiteral("abc")}, {DeductionAmount, QString()},
        {Amount, QStringLiteral("12,5")}, {Amount, QString()},
        {Amount, 1e300}, {Amount, QStringLiteral("1e300")}, {Amount, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto& [column, value] : cases) {
        SalesList list;
        list.SetLineCount(1);
        EXPECT_THROW(list.SetValue(0, column, value), UserError);
        EXPECT_FALSE(IsNull(list.GetValue(0, column)));
        EXPECT_EQ(list.GetText(0, column), QStringLiteral("0"));
    }
}

TEST(SalesList, EmptyMeansNullOrBlankText)
{
    SalesList list;
    list.SetLineCount(1);
    EXPECT_TRUE(list.IsEmpty(0, GoodsName));
    list.SetValue(0, GoodsName, QStringLiteral(" \t"));
    EXPECT_TRUE(list.IsEmpty(0, GoodsName));
    list.SetValue(0, GoodsName, QString::fromUtf16(u"\u3000"));
    EXPECT_FALSE(list.IsEmpty(0, GoodsName));
}

TEST(RunningTotals, LineTaxAndSumsFollowThePriceBasis)
{
    struct Case { double amount, rate; bool included; double withTax, withoutTax, tax; };
    const Case cases[] = {
        {113, 0.13, true, 113, 100, 13},
        {113, 0.13, false, 127.69, 113, 14.69},
        {100, 0.17, true, 100, 85.47, 14.53},
        {12.35, 0.13, true, 12.35, 10.93, 1.42},
        {0, 0, true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        RunningTotals totals;
        totals.Add(c.amount, c.rate, c.included);
        EXPECT_DOUBLE_EQ(totals.withTax, c.withTax);
        EXPECT_DOUBLE_EQ(totals.withoutTax, c.withoutTax);
        EXPECT_DOUBLE_EQ(totals.tax, c.tax);
    }
    EXPECT_THROW(LineTax(10, -1, true), UserError);
}

TEST(RunningTotals, SumsGrowUnroundedAndShowTwoDecimals)
{
    RunningTotals totals;
    for (double amount : {0.1, 0.2, 0.005})
        totals.Add(amount, 0, false);
    EXPECT_NE(totals.withTax, 0.31);  // binary sums, not cents
    EXPECT_EQ(TwoDecimalText(totals.withTax), QStringLiteral("0.31"));
    totals.Add(-0.31, 0, false);
    EXPECT_EQ(TwoDecimalText(totals.withTax), QStringLiteral("0.00"));
}

TEST(LimitValue, FiveChoicesAndNothingElse)
{
    struct Case { int index; long long value; const char16_t* stored; const char16_t* shown; };
    const Case cases[] = {
        {0, 1000, u" 一千 ", u"一千"}, {1, 10000, u" 一万", u"一万"}, {2, 100000, u" 十万", u"十万"},
        {3, 1000000, u" 百万", u"百万"}, {4, 10000000, u" 千万", u"千万"},
        {-1, 0, nullptr, u""}, {5, 0, nullptr, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LimitValue(c.index), c.value) << c.index;
        EXPECT_EQ(LimitChoiceName(c.index), QString::fromUtf16(c.shown));
        if (c.stored)
            EXPECT_EQ(LimitChoiceTexts().at(c.index), QString::fromUtf16(c.stored));
    }
    EXPECT_EQ(LimitChoiceTexts().size(), 5);
}

TEST(SalesList, LimitIsExceededOnlyStrictlyAbove)
{
    SalesList list;
    list.Header.LimitIndex = 2;
    list.TotalWithoutTax = 100000.00;
    EXPECT_FALSE(list.ExceedsLimit());
    list.TotalWithoutTax = 100000.01;
    EXPECT_TRUE(list.ExceedsLimit());
    list.Header.LimitIndex = -1;
    list.TotalWithoutTax = 0.01;
    EXPECT_TRUE(list.ExceedsLimit());
}
