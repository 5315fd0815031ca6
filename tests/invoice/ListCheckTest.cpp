#include "goods/OfficialCodeTable.h"
#include "invoice/InvoiceLine.h"
#include "invoice/ListCheck.h"
#include "invoice/SalesList.h"
#include "output/InvoiceDocument.h"
#include "support/QtPrinters.h"

#include <QHash>
#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;
using namespace qelvano;

namespace {

// A few codes of the official table, as data.dll holds them.
class SmallCodeTable : public OfficialCodeTable {
public:
    std::optional<OfficialCode> Find(const QString& code) override
    {
        static const QHash<QString, OfficialCode> codes = {
            {u"1010101020000000000"_s, {u"1010101020000000000"_s, u"小麦"_s, u"谷物"_s, false, {u"9%"_s}}},
            {u"1010101000000000000"_s, {u"1010101000000000000"_s, u"谷物"_s, u"谷物"_s, true, {}}},
            {u"3040201010000000000"_s, {u"3040201010000000000"_s, u"软件开发服务"_s, u"软件服务"_s, false, {u"6%"_s}}},
            {u"1030208000000000000"_s, {u"1030208000000000000"_s, u"茶饮料"_s, u"饮料"_s, false, {u"13%"_s, u"9%"_s}}},
        };
        const auto found = codes.constFind(code);
        return found == codes.constEnd() ? std::nullopt : std::optional<OfficialCode>(*found);
    }
};

using Fields = std::map<int, FieldValue>;

// A line that passes every check, changed by `changes`.
void AddLine(SalesList& list, const Fields& changes = {})
{
    Fields fields = {{GoodsName, u"小麦"_s}, {Unit, u"吨"_s},      {Quantity, u"2"_s},
                     {UnitPrice, u"10.9"_s}, {Amount, Money{218000}}, {TaxRate, u"0.09"_s},
                     {TaxClassCode, u"1010101020000000000"_s}};
    for (const auto& [column, value] : changes)
        fields[column] = value;
    const int line = list.LineCount();
    list.SetLineCount(line + 1);
    for (const auto& [column, value] : fields)
        list.SetValue(line, column, value);
}

SalesList ListOf(std::initializer_list<Fields> lines, bool includesTax = true)
{
    SalesList list;
    list.PricesIncludeTax = includesTax;
    list.Header.BuyerName = u"甲公司"_s;
    for (const Fields& changes : lines)
        AddLine(list, changes);
    return list;
}

std::vector<Finding> Check(const SalesList& list)
{
    SmallCodeTable codes;
    return CheckSalesList(list, codes);
}

QString Describe(const std::vector<Finding>& findings)
{
    QString text;
    for (const Finding& f : findings)
        text += u"%1|%2|%3|%4\n"_s.arg(f.line).arg(f.column, SeverityText(f.severity), f.message);
    return text;
}

const FieldValue kNull;

} // namespace

TEST(ListCheck, EachFindingOfALine)
{
    struct Case {
        const char* what;
        Fields changes;
        bool includesTax;
        // "column|severity|message" of every finding, in order
        QStringList expected;
    };
    const Case cases[] = {
        {"a sound line", {}, true, {}},
        {"quantity that is no number", {{Quantity, u"两箱"_s}}, true, {u"数量|错误|数量“两箱”不是数字"_s}},
        {"rate as a percent text", {{TaxRate, u"9%"_s}}, true,
         {u"税率|错误|'9%' is not a valid floating point value"_s}},
        {"no rate", {{TaxRate, kNull}}, true,
         {u"税率|错误|Could not convert variant of type (Null) into type (String)"_s}},
        {"no amount", {{Amount, kNull}}, true,
         {u"金额(含税)|错误|Could not convert variant of type (Null) into type (String)"_s}},
        {"price that is no number", {{UnitPrice, u"约10元"_s}}, false,
         {u"单价(不含税)|错误|'约10元' is not a valid floating point value"_s}},
        {"no code", {{TaxClassCode, kNull}}, true,
         {u"税收分类编码|错误|开票清单的第 1 行未填写【税收分类编码】，请在Excel表中填好后再导入！"_s}},
        {"code with a letter", {{TaxClassCode, u"10101010A"_s}}, true,
         {u"税收分类编码|错误|税收分类编码“10101010A”只能由数字组成"_s}},
        {"code not in the table", {{TaxClassCode, u"999"_s}}, true,
         {u"税收分类编码|错误|税收分类编码“9990000000000000000”不在税收分类编码表中"_s}},
        {"short code filled with zeros is found", {{TaxClassCode, u" 101010102 "_s}}, true, {}},
        {"summary code", {{TaxClassCode, u"1010101000000000000"_s}}, true,
         {u"税收分类编码|错误|税收分类编码“1010101000000000000”（谷物）是汇总项，不能用于开票"_s}},
        {"rate above 1", {{TaxRate, u"1.5"_s}}, true, {u"税率|错误|税率1.5不在0到1之间"_s}},
        {"rate -1 and amount 0: the build divides by zero", {{TaxRate, u"-1"_s}, {Amount, Money{0}}, {UnitPrice, u"0"_s}}, true,
         {u"税率|错误|税率-1不在0到1之间"_s, u"单价(含税)|错误|Invalid floating point operation"_s,
          u"金额(含税)|错误|Invalid floating point operation"_s}},
        {"rate -1 excluding tax divides nothing", {{TaxRate, u"-1"_s}}, false, {u"税率|错误|税率-1不在0到1之间"_s}},
        {"rate not among the code's", {{TaxRate, u"0.13"_s}}, true,
         {u"税率|警告|税率13%不是税收分类编码“1010101020000000000”（小麦）的税率（9%）"_s}},
        {"one of two rates", {{TaxRate, u"0.13"_s}, {TaxClassCode, u"1030208000000000000"_s}}, true, {}},
        {"product off by more than a cent", {{Quantity, u"3"_s}, {UnitPrice, u"10"_s}, {Amount, Money{310000}}}, true,
         {u"金额(含税)|警告|数量×单价为30，与金额31相差超过0.01"_s}},
        {"product off by a cent", {{Quantity, u"3"_s}, {UnitPrice, u"3.33"_s}, {Amount, Money{100000}}}, true, {}},
        {"no quantity: nothing to multiply", {{Quantity, kNull}, {UnitPrice, kNull}}, true, {}},
    };
    for (const Case& c : cases) {
        const SalesList list = ListOf({c.changes}, c.includesTax);
        QStringList got;
        for (const Finding& f : Check(list)) {
            EXPECT_EQ(f.line, 0) << c.what;
            got.append(f.column + u'|' + SeverityText(f.severity) + u'|' + f.message);
        }
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// Whatever building the invoice file stops at is the first error the check names, with the
// same message.
TEST(ListCheck, TheBuildsFailureIsTheChecksFirstError)
{
    const Fields failing[] = {
        {{TaxRate, u"abc"_s}},
        {{TaxRate, kNull}},
        {{Amount, kNull}},
        {{UnitPrice, u"x"_s}},
        {{TaxRate, u"-1"_s}, {Amount, Money{0}}, {Quantity, kNull}},
        {{TaxRate, u"-1"_s}},
        {{TaxClassCode, kNull}},
    };
    for (const Fields& changes : failing) {
        const SalesList list = ListOf({{}, changes});
        const InvoiceBuildResult built = BuildInvoiceDocument(list);
        ASSERT_TRUE(built.failure.has_value());
        const std::vector<Finding> findings = Check(list);
        const auto firstError = std::find_if(findings.begin(), findings.end(),
                                             [](const Finding& f) { return f.severity == FindingSeverity::Error; });
        ASSERT_NE(firstError, findings.end()) << built.failure->message.toStdString();
        EXPECT_EQ(firstError->line, 1);
        // the range error of a rate of -1 comes first; the build names the division
        const auto buildError = std::find_if(firstError, findings.end(), [&](const Finding& f) {
            return f.message == built.failure->message;
        });
        EXPECT_NE(buildError, findings.end()) << built.failure->message.toStdString() << "\n"
                                              << Describe(findings).toStdString();
    }
}

TEST(ListCheck, EveryLineIsCheckedUpToTheFirstUnnamedLine)
{
    SalesList list = ListOf({{{TaxClassCode, kNull}}, {}, {{Quantity, u"两箱"_s}, {TaxRate, u"x"_s}}});
    AddLine(list, {{GoodsName, kNull}});
    AddLine(list, {{TaxClassCode, u"abc"_s}}); // below the gap: not on the invoice
    const std::vector<Finding> findings = Check(list);
    std::vector<std::pair<int, QString>> got;
    for (const Finding& f : findings)
        got.emplace_back(f.line, f.column);
    EXPECT_EQ(got, (std::vector<std::pair<int, QString>>{{0, u"税收分类编码"_s}, {2, u"税率"_s}, {2, u"数量"_s}}))
        << Describe(findings).toStdString();
}

TEST(ListCheck, AListWithoutANamedLineIsOneError)
{
    SalesList list = ListOf({{{GoodsName, kNull}}});
    const std::vector<Finding> findings = Check(list);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].severity, FindingSeverity::Error);
    EXPECT_EQ(findings[0].message, u"请先导入按照模板格式填写的销货清单（Excel表格）！"_s);
}

namespace {

// The check character of a unified social credit code, worked out here on its own: the
// weights are the powers of 3 modulo 31.
QChar CreditCheckCharacter(const QString& first17)
{
    const QString alphabet = u"0123456789ABCDEFGHJKLMNPQRTUWXY"_s;
    int sum = 0;
    int weight = 1;
    for (const QChar c : first17) {
        sum += int(alphabet.indexOf(c)) * weight;
        weight = weight * 3 % 31;
    }
    return alphabet[(31 - sum % 31) % 31];
}

} // namespace

TEST(ListCheck, BuyerAndLimitWarnings)
{
    // Published codes of real companies, and the same with their check character changed.
    const QString real[] = {u"91350100M000100Y43"_s, u"9144030071526726XG"_s, u"91110000802100433B"_s,
                            u"914403001922038216"_s};
    for (const QString& code : real) {
        EXPECT_EQ(CreditCheckCharacter(code.left(17)), code[17]) << code.toStdString();
        EXPECT_TRUE(IsValidCreditCode(code)) << code.toStdString();
    }
    const QString computed = u"91310000MA1FL5LX3"_s + CreditCheckCharacter(u"91310000MA1FL5LX3"_s);
    EXPECT_TRUE(IsValidCreditCode(computed));
    const QString wrongCheck = u"91310000MA1FL5LX3"_s + (computed[17] == u'X' ? u'Y' : u'X');
    EXPECT_FALSE(IsValidCreditCode(wrongCheck));
    EXPECT_FALSE(IsValidCreditCode(u"91350100M000100Y4"_s));
    EXPECT_FALSE(IsValidCreditCode(u"9135010OM000100Y43"_s)); // O is not in the alphabet

    struct Case {
        QString buyerName;
        QString taxNo;
        int limitIndex;
        QStringList expected; // "column|message start"
    };
    const Case cases[] = {
        {u"甲公司"_s, u"91350100M000100Y43"_s, 2, {}},
        {u"甲公司"_s, QString(), 2, {}},
        {u"甲公司"_s, u"110108000000016"_s, 2, {}},                 // 15 characters
        {u"甲公司"_s, u"11010800000001600"_s, 2, {}},    // 17
        {u"甲公司"_s, u"110108000000016000AB"_s, 2, {}},             // 20
        {u"  "_s, u"91350100M000100Y43"_s, 2, {u"购方名称|未填写购方名称"_s}},
        {u"甲公司"_s, u"91350100M000100Y44"_s, 2, {u"纳税人识别号|购方纳税人识别号“91350100M000100Y44”不是有效的统一社会信用代码"_s}},
        {u"甲公司"_s, u"91350100m000100Y43"_s, 2, {u"纳税人识别号|购方纳税人识别号“91350100m000100Y43”应为15、17、18或20位"_s}},
        {u"甲公司"_s, u"1234567890123456"_s, 2, {u"纳税人识别号|购方纳税人识别号“1234567890123456”应为15、17、18或20位"_s}},
        {u"甲公司"_s, QString(), 0, {u"不含税金额|请注意，这张发票的金额合计数超过了设置的发票开票限额【一千】!"_s}},
    };
    for (const Case& c : cases) {
        SalesList list = ListOf({{}});
        list.Header.BuyerName = c.buyerName;
        list.Header.BuyerTaxNo = c.taxNo;
        list.Header.LimitIndex = c.limitIndex;
        list.TotalWithoutTax = 1000.01;
        const std::vector<Finding> findings = Check(list);
        ASSERT_EQ(findings.size(), std::size_t(c.expected.size())) << Describe(findings).toStdString();
        for (std::size_t k = 0; k < findings.size(); ++k) {
            EXPECT_EQ(findings[k].line, -1);
            EXPECT_EQ(findings[k].severity, FindingSeverity::Warning);
            EXPECT_TRUE(QString(findings[k].column + u'|' + findings[k].message).startsWith(c.expected[int(k)]))
                << Describe(findings).toStdString();
        }
    }
}

TEST(ListCheck, PolicyColumnsWhenTheFileCarriesThem)
{
    struct Case {
        const char* what;
        Fields changes;
        bool includesTax;
        QStringList expected; // "column|severity|message" of every finding
    };
    const Case cases[] = {
        {"nothing filled in", {}, true, {}},
        {"flag 1 with a note", {{PolicyFlag, u"1"_s}, {PolicyNote, u"免税"_s}}, true, {}},
        {"flag typed as 是 and 否", {{PolicyFlag, u" 是 "_s}}, true, {}},
        {"flag outside 0 and 1", {{PolicyFlag, u"2"_s}}, true,
         {u"是否使用优惠政策|错误|是否使用优惠政策“2”应为0（不使用）或1（使用）"_s}},
        {"flag and mark both wrong",
         {{PolicyFlag, u"Y"_s}, {ZeroRateMark, u"免税"_s}},
         true,
         {u"是否使用优惠政策|错误|是否使用优惠政策“Y”应为0（不使用）或1（使用）"_s,
          u"零税率标识|错误|零税率标识“免税”应为空，或0（出口零税率）、1（免税）、2（不征税）、3（普通零税率）之一"_s}},
        {"a zero rate with its mark is no other rate of the code",
         {{ZeroRateMark, u"3"_s}, {TaxRate, u"0"_s}, {TaxClassCode, u"3040201010000000000"_s}}, true, {}},
        {"tax-exempt", {{ZeroRateMark, u"1"_s}, {TaxRate, u"0"_s}, {PolicyFlag, u"1"_s}, {PolicyNote, u"免税"_s}}, true, {}},
        {"mark 4", {{ZeroRateMark, u"4"_s}}, true,
         {u"零税率标识|错误|零税率标识“4”应为空，或0（出口零税率）、1（免税）、2（不征税）、3（普通零税率）之一"_s}},
        {"rate 0 without a mark",
         {{TaxRate, u"0"_s}, {TaxClassCode, u"3040201010000000000"_s}},
         true,
         {u"税率|警告|税率0%不是税收分类编码“3040201010000000000”（软件开发服务）的税率（6%）"_s,
          u"零税率标识|警告|税率为0，但未填写零税率标识（0 出口零税率、1 免税、2 不征税、3 普通零税率）"_s}},
        {"deduction equal to the amount", {{DeductionAmount, 21.8}}, true, {}},
        {"deduction a cent above the amount", {{DeductionAmount, 21.81}}, true,
         {u"差额税计算扣除额|错误|差额税计算扣除额21.81大于该行的含税金额21.80"_s}},
        // 21.80 without tax is 23.76 with 9 %
        {"excluding tax: compared with the amount with tax", {{DeductionAmount, 23.76}}, false, {}},
        {"excluding tax: above the amount with tax", {{DeductionAmount, 23.77}}, false,
         {u"差额税计算扣除额|错误|差额税计算扣除额23.77大于该行的含税金额23.76"_s}},
        {"negative deduction", {{DeductionAmount, -1.0}}, true,
         {u"差额税计算扣除额|错误|差额税计算扣除额-1不能是负数"_s}},
    };
    for (const Case& c : cases) {
        SalesList list = ListOf({c.changes}, c.includesTax);
        list.Header.WritePolicyColumns = true;
        QStringList got;
        for (const Finding& f : Check(list))
            got.append(f.column + u'|' + SeverityText(f.severity) + u'|' + f.message);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(ListCheck, PolicyInformationTheFileWillNotCarryIsOneWarning)
{
    // Values the file would refuse are no error while the columns are not written.
    SalesList list = ListOf({{}, {{PolicyFlag, u"否"_s}}, {{ZeroRateMark, u"9"_s}}, {{DeductionAmount, 1e6}}});
    std::vector<Finding> findings = Check(list);
    ASSERT_EQ(findings.size(), 1u) << Describe(findings).toStdString();
    EXPECT_EQ(findings[0].line, 2);
    EXPECT_EQ(findings[0].column, u"是否使用优惠政策"_s);
    EXPECT_EQ(findings[0].severity, FindingSeverity::Warning);

    // A flag of 0 alone is no policy information.
    EXPECT_TRUE(Check(ListOf({{{PolicyFlag, u"0"_s}}, {{PolicyFlag, u"否"_s}}})).empty());

    list.Header.WritePolicyColumns = true;
    findings = Check(list);
    ASSERT_EQ(findings.size(), 2u) << Describe(findings).toStdString();
    EXPECT_EQ(findings[0].column, u"零税率标识"_s);
    EXPECT_EQ(findings[1].column, u"差额税计算扣除额"_s);
}

// A policy value the file cannot carry stops the build with the check's own message.
TEST(ListCheck, TheBuildStopsAtAPolicyValueTheCheckCallsAnError)
{
    for (const Fields& changes : {Fields{{PolicyFlag, u"2"_s}}, Fields{{ZeroRateMark, u"x"_s}}}) {
        SalesList list = ListOf({{}, changes});
        list.Header.WritePolicyColumns = true;
        const InvoiceBuildResult built = BuildInvoiceDocument(list);
        ASSERT_TRUE(built.failure.has_value());
        EXPECT_EQ(built.failure->line, 1);
        const std::vector<Finding> findings = Check(list);
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].message, built.failure->message);
        EXPECT_EQ(findings[0].line, 1);
    }
}
