#include "invoice/InvoiceSplit.h"
#include "invoice/NumberText.h"
#include "invoice/RunningTotals.h"
#include "output/InvoiceDocument.h"
#include "output/SalesListBuilder.h"
#include "platform/Gbk.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using namespace qelvano;
using namespace qelvano::testing;
using namespace Qt::StringLiterals;

namespace {

// A goods line with amount, and optionally quantity and price; rate 0.13, code 101.
LineFields Goods(double amount, const QString& quantity = {}, const QString& price = {})
{
    LineFields line{{GoodsName, u"货物"_s}, {Amount, amount}, {TaxRate, u"0.13"_s}, {TaxClassCode, u"101"_s}};
    if (!quantity.isEmpty())
        line.push_back({Quantity, quantity});
    if (!price.isEmpty())
        line.push_back({UnitPrice, price});
    return line;
}

SalesList SplitList(const std::vector<LineFields>& lines, bool includesTax, int limitIndex, int cap)
{
    SalesList list = MakeSalesList(lines, includesTax);
    list.Header.SplitOverLimit = true;
    list.Header.LimitIndex = limitIndex;
    list.Header.MaxLinesPerInvoice = cap;
    return list;
}

// Each invoice as its pieces, "line" or "line.part", 0-based lines.
std::vector<std::vector<std::string>> Layout(const InvoiceSplit& split)
{
    std::vector<std::vector<std::string>> layout;
    for (const SplitInvoice& invoice : split.invoices) {
        layout.emplace_back();
        for (const InvoicePiece& piece : invoice.pieces)
            layout.back().push_back(std::to_string(piece.line)
                                    + (piece.part < 0 ? std::string() : "." + std::to_string(piece.part)));
    }
    return layout;
}

struct PackingCase {
    const char* name;
    std::vector<LineFields> lines;
    bool includesTax;
    int limitIndex; // 0: 1000
    int cap;
    std::vector<std::vector<std::string>> layout; // empty: a single invoice of today
    std::vector<std::int64_t> withoutTaxCents;    // of each invoice
};

TEST(InvoiceSplit, PacksBlocksUnderTheLimitAndTheCap)
{
    const std::vector<PackingCase> cases = {
        {"fits exactly at the limit", {Goods(600), Goods(400), Goods(1)}, false, 0, 0,
         {{"0", "1"}, {"2"}}, {100000, 100}},
        {"one cent over", {Goods(600), Goods(400.01)}, false, 0, 0, {{"0"}, {"1"}}, {60000, 40001}},
        {"list within the limit stays one invoice", {Goods(600), Goods(400)}, false, 0, 0, {}, {}},
        {"a cap alone", {Goods(10), Goods(10), Goods(10), Goods(10), Goods(10)}, false, 2, 2,
         {{"0", "1"}, {"2", "3"}, {"4"}}, {2000, 2000, 1000}},
        {"cap and limit together", {Goods(500), Goods(400), Goods(50), Goods(50), Goods(900)}, false, 0, 3,
         {{"0", "1", "2"}, {"3", "4"}}, {95000, 95000}},
        {"negative lines stay with their line under the cap", {Goods(100), Goods(100), Goods(-10)}, false, 2, 2,
         {{"0"}, {"1", "2"}}, {10000, 9000}},
        {"negative lines stay with their line under the limit", {Goods(600), Goods(700), Goods(-200), Goods(50)},
         false, 0, 0, {{"0"}, {"1", "2", "3"}}, {60000, 55000}},
        {"whole units", {Goods(2500, u"25"_s, u"100"_s)}, false, 0, 0, {{"0.0"}, {"0.1"}, {"0.2"}},
         {100000, 100000, 50000}},
        {"whole units, price with tax", {Goods(3390, u"3"_s, u"1130"_s)}, true, 0, 0, {{"0.0"}, {"0.1"}, {"0.2"}},
         {100000, 100000, 100000}},
        {"by amount without quantity", {Goods(2500.5)}, false, 0, 0, {{"0.0"}, {"0.1"}, {"0.2"}},
         {100000, 100000, 50050}},
        {"by amount, quantity not whole", {Goods(2500.5, u"2.5"_s, u"1000.2"_s)}, false, 0, 0,
         {{"0.0"}, {"0.1"}, {"0.2"}}, {100000, 100000, 50050}},
        {"negative line joins the last part", {Goods(2500, u"25"_s, u"100"_s), Goods(-100), Goods(700)}, false, 0, 0,
         {{"0.0"}, {"0.1"}, {"0.2", "1"}, {"2"}}, {100000, 100000, 40000, 70000}},
        {"parts pack with the lines around them", {Goods(300), Goods(1500, u"15"_s, u"100"_s)}, false, 0, 0,
         {{"0"}, {"1.0"}, {"1.1"}}, {30000, 100000, 50000}},
    };
    for (const PackingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const InvoiceSplit split = SplitSalesList(SplitList(c.lines, c.includesTax, c.limitIndex, c.cap));
        ASSERT_FALSE(split.failure) << split.failure->toStdString();
        EXPECT_EQ(Layout(split), c.layout);
        std::vector<std::int64_t> withoutTax;
        for (const SplitInvoice& invoice : split.invoices)
            withoutTax.push_back(invoice.totals.withoutTax);
        EXPECT_EQ(withoutTax, c.withoutTaxCents);
    }
}

TEST(InvoiceSplit, DividedLinePartsCarryQuantitiesAndAddUpToTheLine)
{
    const InvoiceSplit units = SplitSalesList(SplitList({Goods(2500, u"25"_s, u"100"_s)}, false, 0, 0));
    const std::vector<LinePart>& unitParts = units.parts.at(0);
    ASSERT_EQ(unitParts.size(), 3u);
    EXPECT_EQ(*unitParts[0].quantity, 10);
    EXPECT_EQ(*unitParts[2].quantity, 5);
    EXPECT_TRUE(unitParts[2].wholeUnits);

    const InvoiceSplit byAmount = SplitSalesList(SplitList({Goods(2500.5, u"2.5"_s, u"1000.2"_s)}, true, 0, 0));
    std::int64_t amount = 0, tax = 0;
    for (const LinePart& part : byAmount.parts.at(0)) {
        amount += part.amountCents;
        tax += part.taxCents;
        ASSERT_TRUE(part.quantity);
        EXPECT_FALSE(part.wholeUnits);
        EXPECT_NEAR(double(*part.quantity), part.amountCents / 100.0 / 1000.2, 1e-12);
    }
    EXPECT_EQ(amount, 250050);
    EXPECT_EQ(tax, std::llround(LineTax(2500.5, 0.13, true) * 100));
    EXPECT_FALSE(SplitSalesList(SplitList({Goods(2500.5)}, false, 0, 0)).parts.at(0)[0].quantity);
}

TEST(InvoiceSplit, FailsWhereNoSplitCanFit)
{
    const InvoiceSplit price = SplitSalesList(SplitList({Goods(10), Goods(2400, u"2"_s, u"1200"_s)}, false, 0, 0));
    ASSERT_TRUE(price.failure);
    EXPECT_TRUE(price.invoices.empty());
    EXPECT_EQ(*price.failure, u"开票清单的第 2 行的单价（不含税）超过了开票限额【一千】，不能按整数数量拆分，请修改后再生成开票文件！"_s);

    // An amount that would need more than 100,000 invoices is an error in the list.
    for (const LineFields& line : {Goods(1e9), Goods(1e9, u"1000000"_s, u"1000"_s)}) {
        const InvoiceSplit huge = SplitSalesList(SplitList({line}, false, 0, 0));
        ASSERT_TRUE(huge.failure);
        EXPECT_TRUE(huge.failure->startsWith(u"开票清单的第 1 行的金额按开票限额【一千】要拆成 100000 张以上"_s));
    }

    const InvoiceSplit noLimit = SplitSalesList(SplitList({Goods(10)}, false, 7, 0));
    ASSERT_TRUE(noLimit.failure);
    EXPECT_TRUE(noLimit.invoices.empty());
}

TEST(InvoiceSplit, InvoiceTotalsAddUpToTheListTotalsOverRandomLists)
{
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> lineCount(1, 60), kind(0, 9), capChoice(0, 8);
    std::uniform_int_distribution<std::int64_t> cents(1, 400000);
    const QString rates[] = {u"0.13"_s, u"0.09"_s, u"0.06"_s, u"0.03"_s, u"0"_s, u"0.17"_s};
    for (int round = 0; round < 300; ++round) {
        const bool includesTax = round % 2 == 0;
        std::vector<LineFields> lines;
        RunningTotals totals;
        const int count = lineCount(random);
        for (int i = 0; i < count; ++i) {
            const int k = kind(random);
            double amount = double(cents(random)) / 100;
            LineFields line = Goods(0);
            if (k == 0 && i > 0)
                amount = -amount / 10;
            if (k == 1)
                line = Goods(0, u"%1"_s.arg(std::uniform_int_distribution<int>(1, 50)(random)), u"123.45"_s);
            amount = RoundDecimals(amount, 2);
            const QString rate = rates[std::size_t(random() % std::size(rates))];
            line = With(line, {{Amount, amount}, {TaxRate, rate}});
            lines.push_back(line);
            totals.Add(amount, rate.toDouble(), includesTax);
        }
        const int cap = capChoice(random);
        SalesList list = SplitList(lines, includesTax, 0, cap);
        const InvoiceSplit split = SplitSalesList(list);
        ASSERT_FALSE(split.failure) << split.failure->toStdString();
        if (!split.Applies())
            continue;
        InvoiceTotalsCents sum;
        for (const SplitInvoice& invoice : split.invoices) {
            sum.withTax += invoice.totals.withTax;
            sum.withoutTax += invoice.totals.withoutTax;
            sum.tax += invoice.totals.tax;
            EXPECT_LE(invoice.totals.withoutTax, 100000);
        }
        EXPECT_EQ(CentsText(sum.withTax), TwoDecimalText(totals.withTax));
        EXPECT_EQ(CentsText(sum.withoutTax), TwoDecimalText(totals.withoutTax));
        EXPECT_EQ(CentsText(sum.tax), TwoDecimalText(totals.tax));
    }
}

// Each invoice of the file as read back by an XML reader: its Djh and its goods lines.
struct ReadInvoice {
    QString djh;
    std::vector<std::map<QString, QString>> lines;
};

std::pair<QString, std::vector<ReadInvoice>> ReadInvoices(const QByteArray& document)
{
    QString zsl;
    std::vector<ReadInvoice> invoices;
    QXmlStreamReader reader(DecodeGbk(document));
    bool inSph = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.name().toString();
            if (name == u"Zsl")
                zsl = reader.readElementText();
            else if (name == u"Fp")
                invoices.emplace_back();
            else if (name == u"Djh")
                invoices.back().djh = reader.readElementText();
            else if (name == u"Sph") {
                inSph = true;
                invoices.back().lines.emplace_back();
            } else if (inSph)
                invoices.back().lines.back()[name] = reader.readElementText();
        } else if (token == QXmlStreamReader::EndElement && reader.name() == u"Sph") {
            inSph = false;
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return {zsl, invoices};
}

TEST(InvoiceSplitDocument, WritesOneFpForEachInvoice)
{
    SalesList list = SplitList({Goods(300), Goods(2500, u"25"_s, u"100"_s), Goods(-100), Goods(2500.5)}, false, 0, 0);
    list.Header.BuyerName = u"示例公司"_s;
    const InvoiceSplit split = SplitSalesList(list);
    const InvoiceBuildResult built = BuildInvoiceDocument(list, split);
    ASSERT_TRUE(built.document);
    const auto [zsl, invoices] = ReadInvoices(*built.document);
    ASSERT_EQ(zsl.toInt(), int(split.invoices.size()));
    ASSERT_EQ(invoices.size(), split.invoices.size());
    // 300 | 1000 | 1000 | 500 and -100 | 1000 | 1000 | 500.50
    ASSERT_EQ(invoices.size(), 7u);
    long double je = 0;
    for (std::size_t k = 0; k < invoices.size(); ++k) {
        EXPECT_EQ(invoices[k].djh, QString::number(k + 1));
        for (std::size_t x = 0; x < invoices[k].lines.size(); ++x) {
            EXPECT_EQ(invoices[k].lines[x].at(u"Xh"_s), QString::number(x + 1));
            je += invoices[k].lines[x].at(u"Je"_s).toDouble();
        }
    }
    EXPECT_NEAR(double(je), 300 + 2500 - 100 + 2500.5, 1e-6);
    EXPECT_EQ(invoices[1].lines[0].at(u"Sl"_s), u"10"_s);
    EXPECT_EQ(invoices[1].lines[0].at(u"Dj"_s), u"100"_s);
    EXPECT_EQ(invoices[1].lines[0].at(u"Je"_s), u"1000"_s);
    // Every Fp carries the same header.
    EXPECT_EQ(DecodeGbk(*built.document).count(u"<Gfmc>示例公司</Gfmc>"_s), qsizetype(invoices.size()));
}

TEST(InvoiceSplitDocument, ChoiceOffOrNotNeededGivesTodaysBytes)
{
    for (const bool choice : {false, true}) {
        SalesList list = MakeSalesList({DeskLine(), With(DeskLine(), {{Amount, 50.0}})});
        list.Header.BuyerName = u"示例公司"_s;
        list.Header.SplitOverLimit = choice;
        list.Header.MaxLinesPerInvoice = choice ? 2 : 1; // the cap counts only with the choice on
        const InvoiceSplit split = SplitSalesList(list);
        EXPECT_FALSE(split.Applies());
        EXPECT_EQ(*BuildInvoiceDocument(list, split).document, *BuildInvoiceDocument(list).document);
    }
}

// A divided line's deduction is shared by its parts in proportion to their amounts, to the
// cent, adding up to the line's.
TEST(InvoiceSplitDocument, ADividedLineSharesItsDeductionAmongItsParts)
{
    SalesList list = SplitList({Goods(300), With(Goods(2500.5), {{DeductionAmount, 1000.01}})}, true, 0, 0);
    list.Header.WritePolicyColumns = true;
    const InvoiceSplit split = SplitSalesList(list);
    const InvoiceBuildResult built = BuildInvoiceDocument(list, split);
    ASSERT_TRUE(built.document);
    const auto [zsl, invoices] = ReadInvoices(*built.document);
    long long deductionCents = 0;
    int parts = 0;
    for (const auto& invoice : invoices) {
        for (const auto& line : invoice.lines) {
            const double kce = line.at(u"Kce"_s).toDouble();
            EXPECT_EQ(RoundDecimals(kce, 2), kce) << line.at(u"Kce"_s).toStdString();
            deductionCents += std::llround(kce * 100);
            // No part deducts more than its own amount with tax.
            EXPECT_LE(kce, line.at(u"Je"_s).toDouble() * 1.13 + 0.01);
            parts += line.at(u"Kce"_s) != u"0"_s;
        }
    }
    EXPECT_EQ(deductionCents, 100001);
    EXPECT_GE(parts, 3);
}

TEST(InvoiceSplitDocument, FailuresNameTheLineByItsPositionInTheList)
{
    SalesList list = SplitList({Goods(600), Goods(600), With(Goods(600), {{TaxClassCode, std::monostate{}}})},
                               false, 0, 0);
    const InvoiceBuildResult built = BuildInvoiceDocument(list, SplitSalesList(list));
    ASSERT_TRUE(built.failure);
    EXPECT_FALSE(built.document);
    EXPECT_EQ(built.failure->message, u"开票清单的第 3 行未填写【税收分类编码】，请在Excel表中填好后再导入！"_s);
}

} // namespace

namespace {

TEST(InvoiceSplitDocument, LayoutOfTwoInvoices)
{
    SalesList list = SplitList({Goods(600), Goods(500)}, false, 0, 0);
    list.Header.BuyerName = u"<Fp><Djh>1</Djh><Spxx></Spxx></Fp>"_s; // tag-like texts stay texts
    const InvoiceBuildResult built = BuildInvoiceDocument(list, SplitSalesList(list));
    ASSERT_TRUE(built.document);
    const QString sph = u"          <Sph>\r\n            <Xh>1</Xh>\r\n            <Spmc>货物</Spmc>\r\n            <Ggxh></Ggxh>\r\n"
                        "            <Jldw></Jldw>\r\n            <Sl></Sl>\r\n            <Dj></Dj>\r\n            <Je>%1</Je>\r\n"
                        "            <Slv>0.13</Slv>\r\n            <Spbm>1010000000000000000</Spbm>\r\n"
                        "            <Qyspbm></Qyspbm>\r\n            <Syyhzcbz>0</Syyhzcbz>\r\n            <Kce>0</Kce>\r\n"
                        "            <Lslbz></Lslbz>\r\n            <Yhzcsm></Yhzcsm>\r\n          </Sph>\r\n"_s;
    const QString fp = u"      <Fp>\r\n        <Djh>%1</Djh>\r\n"
                       "        <Gfmc>&lt;Fp&gt;&lt;Djh&gt;1&lt;/Djh&gt;&lt;Spxx&gt;&lt;/Spxx&gt;&lt;/Fp&gt;</Gfmc>\r\n"
                       "        <Gfsh></Gfsh>\r\n        <Gfyhzh></Gfyhzh>\r\n        <Gfdzdh></Gfdzdh>\r\n"
                       "        <Bz></Bz>\r\n        <Fhr></Fhr>\r\n        <Skr></Skr>\r\n"
                       "        <Spbmbbh>28.0</Spbmbbh>\r\n        <Hsbz>0</Hsbz>\r\n        <Spxx>\r\n%2"
                       "        </Spxx>\r\n      </Fp>\r\n"_s;
    const QString expected = u"<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<Kp>\r\n  <Version>2.0</Version>\r\n"
                             "  <Fpxx>\r\n    <Zsl>2</Zsl>\r\n    <Fpsj>\r\n"_s
                             + fp.arg(u"1"_s, sph.arg(u"600"_s)) + fp.arg(u"2"_s, sph.arg(u"500"_s))
                             + u"    </Fpsj>\r\n  </Fpxx>\r\n</Kp>\r\n"_s;
    EXPECT_EQ(DecodeGbk(*built.document), expected);
}

} // namespace

namespace {

// The goods lines are written in blocks of 1024 side by side: invoices that start on a
// block's first line and invoices that run over from one block into the next.
TEST(InvoiceSplitDocument, InvoicesAcrossWritingBlocks)
{
    for (const int cap : {1024, 1000, 3}) {
        SCOPED_TRACE(cap);
        const int lines = 3000;
        SalesList list = SplitList(std::vector<LineFields>(std::size_t(lines), Goods(1)), false, 2, cap);
        const InvoiceBuildResult built = BuildInvoiceDocument(list, SplitSalesList(list));
        ASSERT_TRUE(built.document);
        const auto [zsl, invoices] = ReadInvoices(*built.document);
        const std::size_t expected = std::size_t((lines + cap - 1) / cap);
        EXPECT_EQ(zsl, QString::number(expected));
        ASSERT_EQ(invoices.size(), expected);
        for (std::size_t k = 0; k < invoices.size(); ++k) {
            EXPECT_EQ(invoices[k].djh, QString::number(k + 1));
            ASSERT_EQ(invoices[k].lines.size(), std::size_t(std::min(cap, lines - int(k) * cap)));
            EXPECT_EQ(invoices[k].lines.back().at(u"Xh"_s), QString::number(invoices[k].lines.size()));
        }
    }
}

} // namespace
