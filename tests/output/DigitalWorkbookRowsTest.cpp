// The rows of the digital platform's batch-import workbook and the rules checked on them,
// as plain data: no workbook is written here.
#include "invoice/InvoiceSplit.h"
#include "output/BuyerContactParts.h"
#include "output/DecimalText.h"
#include "output/DigitalWorkbookCheck.h"
#include "output/DigitalWorkbookRows.h"
#include "output/SalesListBuilder.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qelvano;
using namespace qelvano::testing;
using namespace Qt::StringLiterals;

namespace {

LineFields Goods(const QString& name, double amount, const QString& code = u"1010101020000000000"_s,
                 const QString& rate = u"0.13"_s)
{
    return {{GoodsName, name}, {Amount, amount}, {TaxRate, rate}, {TaxClassCode, code}};
}

SalesList DigitalList(const std::vector<LineFields>& lines, bool pricesIncludeTax = true)
{
    SalesList list = MakeSalesList(lines, pricesIncludeTax);
    list.Header.FileFormat = InvoiceFileFormat::DigitalWorkbook;
    list.Header.BuyerName = u"示例公司"_s;
    list.Header.InvoiceSerial = u"QV20260501093000"_s;
    return list;
}

DigitalWorkbookRows Rows(const SalesList& list)
{
    return BuildDigitalWorkbookRows(list, SplitForDigitalWorkbook(list));
}

// "line:column:severity" of each finding, line 1-based, "-" for the invoice as a whole.
QStringList Summary(const std::vector<Finding>& findings)
{
    QStringList out;
    for (const Finding& f : findings)
        out << u"%1:%2:%3"_s.arg(f.line < 0 ? u"-"_s : QString::number(f.line + 1), f.column, SeverityText(f.severity));
    return out;
}

} // namespace

TEST(DecimalText, TypedNumbersKeepTheirDigitsUpToThirteenDecimals)
{
    const struct {
        const char16_t* typed;
        const char* plain; // nullptr: not a number
    } cases[] = {
        {u"10", "10"},
        {u"11.30", "11.3"},
        {u" 0.130 ", "0.13"},
        {u"3.333333333333333333", "3.3333333333333"},
        {u"1.23456789012345678", "1.2345678901235"},
        {u"0.99999999999999999", "1"},
        {u"-2.00000000000005", "-2.0000000000001"}, // half away from zero
        {u"-0.00000000000001", "0"},
        {u"1E-5", "0.00001"},
        {u"1.5e3", "1500"},
        {u"0", "0"},
        {u"两箱", nullptr},
        {u"", nullptr},
        {u"1,5", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QString> plain = PlainDecimalText(QStringView(c.typed), kDigitalMaxDecimals);
        if (!c.plain)
            EXPECT_FALSE(plain) << QString::fromUtf16(c.typed).toStdString();
        else
            EXPECT_EQ(plain.value_or(u"(none)"_s), QString::fromLatin1(c.plain)) << QString::fromUtf16(c.typed).toStdString();
    }
    // A computed quantity keeps as many decimals as fit the column.
    EXPECT_EQ(PlainDecimalText(10.0L / 3, 13, 16), u"3.3333333333333"_s);
    EXPECT_EQ(PlainDecimalText(100000.0L / 3, 13, 16), u"33333.3333333333"_s);
    EXPECT_EQ(PlainDecimalText(4.0L, 13, 16), u"4"_s);
}

TEST(DigitalWorkbookRows, ContactFieldsAreSplitIntoTheirColumns)
{
    const struct {
        const char16_t* typed;
        const char16_t* first;
        const char16_t* second;
    } addressPhone[] = {
        {u"北京市海淀区中关村大街1号 010-62345678", u"北京市海淀区中关村大街1号", u"010-62345678"},
        {u"上海市浦东新区世纪大道100号(021)68881234", u"上海市浦东新区世纪大道100号", u"(021)68881234"},
        {u"杭州市西湖区文三路 13800138000 ", u"杭州市西湖区文三路", u"13800138000"},
        {u"广州市天河区体育西路 123456", u"广州市天河区体育西路 123456", u""}, // six digits: no telephone
        {u"0571-88886666", u"", u"0571-88886666"},
        {u"", u"", u""},
    };
    for (const auto& c : addressPhone) {
        const ContactParts parts = SplitAddressPhone(QStringView(c.typed));
        EXPECT_EQ(parts.first, QString::fromUtf16(c.first)) << QString::fromUtf16(c.typed).toStdString();
        EXPECT_EQ(parts.second, QString::fromUtf16(c.second)) << QString::fromUtf16(c.typed).toStdString();
    }
    const struct {
        const char16_t* typed;
        const char16_t* first;
        const char16_t* second;
    } bankAccount[] = {
        {u"中国工商银行北京中关村支行 0200 0045 0901 4567 890", u"中国工商银行北京中关村支行", u"0200 0045 0901 4567 890"},
        {u"招商银行杭州分行571908888810601", u"招商银行杭州分行", u"571908888810601"},
        {u"工商银行第2支行", u"工商银行第2支行", u""},
        {u"账号 6222-0200-1234", u"账号 6222-0200-1234", u""}, // '-' is no part of an account
    };
    for (const auto& c : bankAccount) {
        const ContactParts parts = SplitBankAccount(QStringView(c.typed));
        EXPECT_EQ(parts.first, QString::fromUtf16(c.first)) << QString::fromUtf16(c.typed).toStdString();
        EXPECT_EQ(parts.second, QString::fromUtf16(c.second)) << QString::fromUtf16(c.typed).toStdString();
    }
}

TEST(DigitalWorkbookRows, InvoiceRowCarriesTheBuyerAndIssuingData)
{
    SalesList list = DigitalList({DeskLine()});
    list.Header.BuyerName = u" 示例公司 "_s;
    list.Header.BuyerTaxNo = u"91110108MA01ABCD2X"_s;
    list.Header.BuyerAddressPhone = u"北京市海淀区中关村大街1号 010-62345678"_s;
    list.Header.BuyerBankAccount = u"中国工商银行北京中关村支行 0200004509014567890"_s;
    list.Header.Remarks = u"合同号 HT-2026-001"_s;
    list.Header.Payee = u"张三"_s;
    list.Header.Reviewer = u"李四"_s;
    list.Header.InvoiceType = DigitalInvoiceType::Special;
    const DigitalWorkbookRows rows = Rows(list);
    ASSERT_EQ(rows.invoices.size(), 1u);
    const auto& cells = rows.invoices[0].cells;
    EXPECT_EQ(cells[InvSerial], u"QV20260501093000"_s);
    EXPECT_EQ(cells[InvType], u"增值税专用发票"_s);
    EXPECT_EQ(cells[InvPricesIncludeTax], u"是"_s);
    EXPECT_EQ(cells[InvBuyerName], u"示例公司"_s);
    EXPECT_EQ(cells[InvBuyerTaxNo], u"91110108MA01ABCD2X"_s);
    EXPECT_EQ(cells[InvBuyerAddress], u"北京市海淀区中关村大街1号"_s);
    EXPECT_EQ(cells[InvBuyerPhone], u"010-62345678"_s);
    EXPECT_EQ(cells[InvBuyerBank], u"中国工商银行北京中关村支行"_s);
    EXPECT_EQ(cells[InvBuyerAccount], u"0200004509014567890"_s);
    EXPECT_EQ(cells[InvShowBuyerDetails], u"展示地址、电话、开户银行及银行账号"_s);
    EXPECT_EQ(cells[InvRemarks], u"合同号 HT-2026-001"_s);
    EXPECT_EQ(cells[InvPayee], u"张三"_s);
    EXPECT_EQ(cells[InvReviewer], u"李四"_s);
    EXPECT_TRUE(rows.findings.empty());

    // What to show follows what was given.
    const struct {
        const char16_t* addressPhone;
        const char16_t* bankAccount;
        const char16_t* shown;
    } shown[] = {
        {u"北京市", u"", u"展示地址、电话"},
        {u"", u"工商银行 0200004509014567890", u"展示开户银行、银行账号"},
        {u"", u"", u""},
    };
    for (const auto& c : shown) {
        list.Header.BuyerAddressPhone = QString::fromUtf16(c.addressPhone);
        list.Header.BuyerBankAccount = QString::fromUtf16(c.bankAccount);
        EXPECT_EQ(Rows(list).invoices[0].cells[InvShowBuyerDetails], QString::fromUtf16(c.shown));
    }
    list.PricesIncludeTax = false;
    list.Header.InvoiceType = DigitalInvoiceType::Ordinary;
    EXPECT_EQ(Rows(list).invoices[0].cells[InvPricesIncludeTax], u"否"_s);
    EXPECT_EQ(Rows(list).invoices[0].cells[InvType], u"普通发票"_s);
}

TEST(DigitalWorkbookRows, GoodsRowsAsThePlatformTakesThem)
{
    const SalesList list = DigitalList({
        DeskLine(),
        {{GoodsName, u" 精密零件 "_s}, {SpecModel, u"M-3 型"_s}, {Unit, u" 个 "_s}, {Quantity, u"3.333333333333333333"_s},
         {UnitPrice, u"1.23456789012345678"_s}, {Amount, 4.125}, {TaxRate, u"0.130"_s}, {TaxClassCode, u" 1090101 "_s}},
        {{GoodsName, u"咨询服务"_s}, {Unit, u"次"_s}, {Amount, 200.0}, {TaxRate, u"0.06"_s}, {TaxClassCode, u"304020101"_s}},
        {{GoodsName, u"只有数量"_s}, {Quantity, u"2"_s}, {Amount, 20.0}, {TaxRate, u"0"_s}, {TaxClassCode, u"101"_s}},
    });
    const DigitalWorkbookRows rows = Rows(list);
    EXPECT_TRUE(rows.findings.empty());
    ASSERT_EQ(rows.details.size(), 4u);
    using Cells = std::array<const char16_t*, kDetailFieldCount>;
    const Cells expected[] = {
        {u"QV20260501093000", u"办公桌", u"1010000000000000000", u"A1", u"张", u"10", u"11.3", u"113.00", u"0.13", u"", u"", u""},
        {u"QV20260501093000", u"精密零件", u"1090101000000000000", u"M-3 型", u"个", u"3.3333333333333", u"1.2345678901235",
         u"4.13", u"0.13", u"", u"", u""},
        {u"QV20260501093000", u"咨询服务", u"3040201010000000000", u"", u"次", u"", u"", u"200.00", u"0.06", u"", u"", u""},
        {u"QV20260501093000", u"只有数量", u"1010000000000000000", u"", u"", u"2", u"", u"20.00", u"0", u"", u"", u""},
    };
    for (std::size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(rows.details[r].line, int(r));
        for (int f = 0; f < kDetailFieldCount; ++f)
            EXPECT_EQ(rows.details[r].cells[std::size_t(f)], QString::fromUtf16(expected[r][std::size_t(f)]))
                << "row " << r << ", " << DetailColumn(f).header.toStdString();
    }
    EXPECT_EQ(rows.invoices[0].goodsRows, 4);
}

TEST(DigitalWorkbookRows, DiscountsAreFoldedIntoTheirLineOrRefused)
{
    const QString other = u"3040201010000000000"_s;
    struct Case {
        const char* what;
        std::vector<LineFields> lines;
        std::vector<std::pair<int, const char16_t*>> discounts; // detail row, 折扣金额
        std::vector<int> refusedLines;                          // 1-based
    };
    const Case cases[] = {
        {"a discount right after its line", {Goods(u"甲"_s, 113), Goods(u"折扣"_s, -13)}, {{0, u"13.00"}}, {}},
        {"a discount of the whole amount", {Goods(u"甲"_s, 113), Goods(u"折扣"_s, -113)}, {{0, u"113.00"}}, {}},
        {"each line its own discount",
         {Goods(u"甲"_s, 100), Goods(u"折扣"_s, -10), Goods(u"乙"_s, 50), Goods(u"折扣"_s, -5.5)},
         {{0, u"10.00"}, {1, u"5.50"}}, {}},
        {"a discount larger than its line", {Goods(u"甲"_s, 100), Goods(u"折扣"_s, -100.01)}, {}, {2}},
        {"a negative first line (a return)", {Goods(u"退货"_s, -50), Goods(u"甲"_s, 100)}, {}, {1}},
        {"another tax code", {Goods(u"甲"_s, 100), Goods(u"折扣"_s, -10, other)}, {}, {2}},
        {"another rate", {Goods(u"甲"_s, 100), Goods(u"折扣"_s, -10, u"1010101020000000000"_s, u"0.09"_s)}, {}, {2}},
        {"a second discount of one line", {Goods(u"甲"_s, 100), Goods(u"折扣"_s, -10), Goods(u"折扣"_s, -5)},
         {{0, u"10.00"}}, {3}},
    };
    for (const Case& c : cases) {
        const DigitalWorkbookRows rows = Rows(DigitalList(c.lines));
        std::vector<std::pair<int, QString>> discounts;
        for (std::size_t r = 0; r < rows.details.size(); ++r)
            if (!rows.details[r].cells[DetDiscount].isEmpty())
                discounts.emplace_back(int(r), rows.details[r].cells[DetDiscount]);
        std::vector<std::pair<int, QString>> expected;
        for (const auto& [row, text] : c.discounts)
            expected.emplace_back(row, QString::fromUtf16(text));
        EXPECT_EQ(discounts, expected) << c.what;
        std::vector<int> refused;
        for (const Finding& f : rows.findings) {
            EXPECT_EQ(f.column, u"金额(含税)"_s) << c.what;
            EXPECT_TRUE(f.message.contains(u"不能写入数电票批量导入文件"_s)) << c.what;
            refused.push_back(f.line + 1);
        }
        EXPECT_EQ(refused, c.refusedLines) << c.what;
    }
}

TEST(DigitalWorkbookRows, PolicyColumnsOnlyWhenChosen)
{
    const auto line = [](const QString& flag, const QString& note) {
        return With(DeskLine(), {{PolicyFlag, flag}, {PolicyNote, note}});
    };
    SalesList list = DigitalList({line(u"1"_s, u"免税"_s), line(u"0"_s, QString()), line(QString(), QString()),
                                  line(u"是"_s, u"按3%简易征收减按1.5%计征"_s)});
    DigitalWorkbookRows rows = Rows(list);
    for (const DigitalDetailRow& row : rows.details) {
        EXPECT_TRUE(row.cells[DetUsesPolicy].isEmpty());
        EXPECT_TRUE(row.cells[DetPolicyType].isEmpty());
    }
    list.Header.WritePolicyColumns = true;
    rows = Rows(list);
    EXPECT_TRUE(rows.findings.empty());
    const QStringList uses = {u"是"_s, u"否"_s, u"否"_s, u"是"_s};
    const QStringList types = {u"免税"_s, QString(), QString(), u"按3%简易征收减按1.5%计征"_s};
    for (std::size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(rows.details[r].cells[DetUsesPolicy], uses[qsizetype(r)]);
        EXPECT_EQ(rows.details[r].cells[DetPolicyType], types[qsizetype(r)]);
    }

    // Values the platform does not know are errors naming the line and the column.
    list = DigitalList({line(u"Y"_s, u"免税"_s), line(u"1"_s, u"免征增值税"_s), line(u"1"_s, QString())});
    list.Header.WritePolicyColumns = true;
    EXPECT_EQ(Summary(Rows(list).findings),
              (QStringList{u"1:是否使用优惠政策:错误"_s, u"2:优惠政策说明:错误"_s, u"3:优惠政策说明:错误"_s}));
}

TEST(DigitalWorkbookRows, SplitInvoicesGetNumberedSerials)
{
    // Limit 1,000 without tax: three lines of 1,000 each with tax, the discount staying with
    // the line before it.
    SalesList list = DigitalList({Goods(u"甲"_s, 1130), Goods(u"乙"_s, 1130), Goods(u"折扣"_s, -113),
                                  Goods(u"丙"_s, 500)});
    list.Header.LimitIndex = 0;
    list.Header.SplitOverLimit = true;
    DigitalWorkbookRows rows = Rows(list);
    EXPECT_TRUE(rows.findings.empty());
    ASSERT_EQ(rows.invoices.size(), 3u);
    QStringList serials;
    for (const DigitalInvoiceRow& invoice : rows.invoices)
        serials << invoice.cells[InvSerial] + u'/' + QString::number(invoice.goodsRows);
    EXPECT_EQ(serials, (QStringList{u"QV20260501093000-1/1"_s, u"QV20260501093000-2/1"_s, u"QV20260501093000-3/1"_s}));
    QStringList details;
    for (const DigitalDetailRow& row : rows.details)
        details << row.cells[DetSerial] + u' ' + row.cells[DetItemName] + u' ' + row.cells[DetAmount] + u' '
                       + row.cells[DetDiscount];
    EXPECT_EQ(details, (QStringList{u"QV20260501093000-1 甲 1130.00 "_s, u"QV20260501093000-2 乙 1130.00 113.00"_s,
                                    u"QV20260501093000-3 丙 500.00 "_s}));

    // Without a cap of its own, an invoice of this format takes at most 2,000 lines; a
    // smaller cap stays.
    std::vector<LineFields> many(2500, Goods(u"甲"_s, 1));
    list = DigitalList(many);
    list.Header.SplitOverLimit = true;
    rows = Rows(list);
    ASSERT_EQ(rows.invoices.size(), 2u);
    EXPECT_EQ(rows.invoices[0].goodsRows, 2000);
    EXPECT_EQ(rows.invoices[1].goodsRows, 500);
    list.Header.MaxLinesPerInvoice = 1000;
    EXPECT_EQ(Rows(list).invoices.size(), 3u);
    list.Header.MaxLinesPerInvoice = 3000;
    EXPECT_EQ(Rows(list).invoices.size(), 2u);
    EXPECT_EQ(DigitalLinesPerInvoice(0), 2000);
    EXPECT_EQ(DigitalLinesPerInvoice(1500), 1500);
}

TEST(DigitalWorkbookCheck, EachRuleIsAFindingNamingLineAndColumn)
{
    const QString n100 = QString(100, u'名');
    struct Case {
        const char* what;
        std::function<void(SalesList&)> change;
        QStringList findings; // "line:column:severity"
    };
    const auto setLine = [](int line, int column, FieldValue value) {
        return [=](SalesList& list) { list.SetValue(line, column, value); };
    };
    const Case cases[] = {
        {"nothing to find", [](SalesList&) {}, {}},
        {"goods name of 100 characters", setLine(0, GoodsName, n100), {}},
        {"goods name of 101 characters", setLine(0, GoodsName, n100 + u'名'), {u"1:商品名称:错误"_s}},
        {"model of 41 characters", setLine(1, SpecModel, QString(41, u'x')), {u"2:规格型号:错误"_s}},
        {"unit of 23", setLine(0, Unit, QString(23, u'个')), {u"1:计量单位:错误"_s}},
        {"quantity of 17 characters", setLine(0, Quantity, u"12345678901234567"_s), {u"1:数量:错误"_s}},
        {"price of 17 characters after rounding", setLine(0, UnitPrice, u"123456.12345678901234"_s), {u"1:单价(含税):错误"_s}},
        {"price rounded to 13 decimals fits", setLine(0, UnitPrice, u"1.23456789012345678"_s), {}},
        {"a quantity that is no number", setLine(0, Quantity, u"两箱"_s), {u"1:数量:错误"_s}},
        {"buyer name of 101", [&](SalesList& l) { l.Header.BuyerName = n100 + u'名'; }, {u"-:购方名称:错误"_s}},
        {"no buyer name", [](SalesList& l) { l.Header.BuyerName.clear(); }, {u"-:购方名称:错误"_s}},
        {"tax number of 21", [](SalesList& l) { l.Header.BuyerTaxNo = QString(21, u'1'); }, {u"-:纳税人识别号:错误"_s}},
        {"address of 101",
         [&](SalesList& l) { l.Header.BuyerAddressPhone = n100 + u"路 010-62345678"_s; }, {u"-:地址、电话:错误"_s}},
        {"telephone of 51", [](SalesList& l) { l.Header.BuyerAddressPhone = u"路 "_s + QString(51, u'1'); },
         {u"-:地址、电话:错误"_s}},
        {"bank of 101", [&](SalesList& l) { l.Header.BuyerBankAccount = n100 + u"行"_s; }, {u"-:开户行及账号:错误"_s}},
        {"remarks of 230", [](SalesList& l) { l.Header.Remarks = QString(230, u'备'); }, {}},
        {"remarks of 231", [](SalesList& l) { l.Header.Remarks = QString(231, u'备'); }, {u"-:备注:错误"_s}},
        {"payee of 17", [](SalesList& l) { l.Header.Payee = QString(17, u'收'); }, {u"-:收款人:错误"_s}},
        {"reviewer of 17", [](SalesList& l) { l.Header.Reviewer = QString(17, u'复'); }, {u"-:复核人:错误"_s}},
        {"serial of 21", [](SalesList& l) { l.Header.InvoiceSerial = QString(21, u'Q'); }, {u"-:发票流水号:错误"_s}},
        {"serial of 20 with a split suffix",
         [](SalesList& l) {
             l.Header.InvoiceSerial = QString(19, u'Q');
             l.Header.SplitOverLimit = true;
             l.Header.MaxLinesPerInvoice = 1;
         },
         {u"-:发票流水号:错误"_s}},
        {"no serial", [](SalesList& l) { l.Header.InvoiceSerial = u"  "_s; }, {u"-:发票流水号:错误"_s}},
        {"special invoice without tax number",
         [](SalesList& l) { l.Header.InvoiceType = DigitalInvoiceType::Special; }, {u"-:纳税人识别号:错误"_s}},
        {"special invoice with tax number",
         [](SalesList& l) {
             l.Header.InvoiceType = DigitalInvoiceType::Special;
             l.Header.BuyerTaxNo = u"91110108MA01ABCD2X"_s;
         },
         {}},
        {"characters beyond the BMP count once",
         [&](SalesList& l) { l.Header.Payee = QString(8, u'收') + QString::fromUcs4(U"\U00020000", 1).repeated(8); }, {}},
        {"no amount", setLine(1, Amount, FieldValue()), {u"2:金额(含税):错误"_s}},
        {"no rate", setLine(1, TaxRate, FieldValue()), {u"2:税率:错误"_s}},
        {"rate 13", setLine(1, TaxRate, u"13"_s), {u"2:税率:错误"_s}},
        {"no code", setLine(1, TaxClassCode, FieldValue()), {u"2:税收分类编码:错误"_s}},
        {"a code of blanks", setLine(1, TaxClassCode, u"  "_s), {u"2:税收分类编码:错误"_s}},
        {"code as a number's text", setLine(1, TaxClassCode, u"1.01010102E18"_s), {u"2:税收分类编码:错误"_s}},
    };
    for (const Case& c : cases) {
        SalesList list = DigitalList({DeskLine(), Goods(u"乙"_s, 20)});
        c.change(list);
        EXPECT_EQ(Summary(DigitalWorkbookFindings(Rows(list))), c.findings) << c.what;
    }
}

TEST(DigitalWorkbookCheck, LinesPerInvoiceWarnOverTwoThousandAndFailOverFiveThousand)
{
    const struct {
        int lines;
        bool split;
        QStringList findings;
    } cases[] = {
        {2000, false, {}},
        {2001, false, {u"-:商品行数:警告"_s}},
        {5000, false, {u"-:商品行数:警告"_s}},
        {5001, false, {u"-:商品行数:错误"_s}},
        {5001, true, {}}, // split into invoices of at most 2,000
    };
    for (const auto& c : cases) {
        SalesList list = DigitalList(std::vector<LineFields>(std::size_t(c.lines), Goods(u"甲"_s, 1)));
        list.Header.SplitOverLimit = c.split;
        const std::vector<Finding> findings = DigitalWorkbookFindings(Rows(list));
        EXPECT_EQ(Summary(findings), c.findings) << c.lines;
        EXPECT_EQ(HasErrors(findings), c.lines > 5000 && !c.split) << c.lines;
    }
}
