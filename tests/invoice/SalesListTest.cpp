#include "invoice/RunningTotals.h"
#include "invoice/SalesList.h"
#include "platform/UserError.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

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

TEST(SalesList, FailedConversionLeavesZeroInMoneyAndNumberColumns)
{
    const std::pair<int, FieldValue> cases[] = {
        {DeductionAmount, QStringLiteral("abc")}, {DeductionAmount, QString()},
        {Amount, QStringLiteral("12,5")}, {Amount, QString()},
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
    EXPECT_EQ(LimitChoiceName(2), QStringLiteral("十万"));
    EXPECT_EQ(LimitChoiceName(7), QString());
    EXPECT_EQ(LimitValue(0), 1000);
    EXPECT_EQ(LimitValue(5), 0);
}
