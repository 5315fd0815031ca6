#include "invoice/ListCheck.h"

#include "goods/OfficialCodeTable.h"
#include "invoice/InvoiceHeader.h"
#include "invoice/NumberText.h"
#include "invoice/PolicyColumns.h"
#include "invoice/SalesList.h"
#include "output/ExtendedNumber.h"
#include "output/GenerateInvoiceFile.h"

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

// The 31 characters of a unified social credit code, in the order of their values: the
// digits and the capitals without I, O, Z, S and V.
constexpr QStringView kCreditAlphabet = u"0123456789ABCDEFGHJKLMNPQRTUWXY";
constexpr int kCreditWeights[17] = {1, 3, 9, 27, 19, 26, 16, 17, 20, 29, 25, 13, 8, 24, 10, 30, 28};

// The findings of one line, collected in the order building the file meets them.
class LineCheck {
public:
    LineCheck(const SalesList& list, int line, OfficialCodeTable& codes, std::vector<Finding>& findings)
        : list_(list), line_(line), codes_(codes), findings_(findings)
    {
    }
    void run();

private:
    void add(int column, FindingSeverity severity, const QString& message)
    {
        findings_.push_back({line_, Caption(column), severity, message});
    }
    QString Caption(int column) const
    {
        if (column == UnitPrice)
            return UnitPriceCaption(list_.PricesIncludeTax);
        if (column == Amount)
            return AmountCaption(list_.PricesIncludeTax);
        return ColumnCaption(column);
    }
    bool hasText(int column) const;
    // The field as the invoice file's build reads a number: nothing, with an error of the
    // build's own message, when it cannot.
    std::optional<Extended> readNumber(int column);
    // Whether the build can turn the value to excluding tax with `divisor` (1 + rate).
    void checkExcludingTax(int column, Extended value, Extended divisor);
    void checkCode(std::optional<Extended> rate);
    // The policy columns as the file would carry them, when the header asks for them.
    void checkPolicy(std::optional<Extended> rate, std::optional<Extended> amount);

    const SalesList& list_;
    int line_;
    OfficialCodeTable& codes_;
    std::vector<Finding>& findings_;
};

bool LineCheck::hasText(int column) const
{
    const FieldValue& value = list_.GetValue(line_, column);
    if (const QString* text = std::get_if<QString>(&value))
        return !text->isEmpty();
    return !IsNull(value);
}

std::optional<Extended> LineCheck::readNumber(int column)
{
    const FieldValue& value = list_.GetValue(line_, column);
    if (IsNull(value)) {
        add(column, FindingSeverity::Error, u"Could not convert variant of type (Null) into type (String)"_s);
        return std::nullopt;
    }
    if (const Money* money = std::get_if<Money>(&value))
        return Extended(money->tenThousandths) / 10000;
    const QString text = list_.GetText(line_, column);
    const std::optional<Extended> number = ReadExtendedNumber(text);
    if (!number)
        add(column, FindingSeverity::Error, u"'%1' is not a valid floating point value"_s.arg(text));
    return number;
}

void LineCheck::checkExcludingTax(int column, Extended value, Extended divisor)
{
    if (!list_.PricesIncludeTax)
        return;
    if (divisor == 0)
        add(column, FindingSeverity::Error,
            value == 0 ? u"Invalid floating point operation"_s : u"Floating point division by zero"_s);
    else if (!std::isfinite(value / divisor))
        add(column, FindingSeverity::Error, u"Floating point overflow"_s);
}

QString PercentText(Extended rate)
{
    return QString::number(double(rate * 100), 'g', 12) + u'%';
}

void LineCheck::run()
{
    const std::optional<Extended> rate = readNumber(TaxRate);
    if (rate && (*rate < 0 || *rate > 1))
        add(TaxRate, FindingSeverity::Error, u"税率%1不在0到1之间"_s.arg(list_.GetText(line_, TaxRate)));

    std::optional<Extended> quantity;
    std::optional<Extended> price;
    if (hasText(Quantity)) {
        quantity = ReadExtendedNumber(list_.GetText(line_, Quantity));
        if (!quantity)
            add(Quantity, FindingSeverity::Error, u"数量“%1”不是数字"_s.arg(list_.GetText(line_, Quantity)));
    }
    if (hasText(Quantity) && hasText(UnitPrice)) {
        price = readNumber(UnitPrice);
        if (price && rate)
            checkExcludingTax(UnitPrice, *price, 1 + *rate);
    }
    const std::optional<Extended> amount = readNumber(Amount);
    if (amount && rate)
        checkExcludingTax(Amount, *amount, 1 + *rate);

    if (quantity && price && amount) {
        const Extended product = *quantity * *price;
        // The figures are typed to cents: anything within a cent (and the binary fuzz of
        // the product) is rounding.
        if (std::isfinite(product) && std::fabs(product - *amount) > 0.01L + 1e-9L)
            add(Amount, FindingSeverity::Warning,
                u"数量×单价为%1，与金额%2相差超过0.01"_s.arg(EighteenDigitText(product), list_.GetText(line_, Amount)));
    }

    if (IsNull(list_.GetValue(line_, TaxClassCode)))
        add(TaxClassCode, FindingSeverity::Error,
            u"开票清单的第 %1 行未填写【税收分类编码】，请在Excel表中填好后再导入！"_s.arg(line_ + 1));
    else
        checkCode(rate);
    if (list_.Header.WritePolicyColumns)
        checkPolicy(rate, amount);
}

void LineCheck::checkPolicy(std::optional<Extended> rate, std::optional<Extended> amount)
{
    // Each column on its own, so that a bad flag hides no bad mark.
    const QString flag = list_.GetText(line_, PolicyFlag);
    if (!PolicyFlagCode(flag))
        add(PolicyFlag, FindingSeverity::Error, BadPolicyFlagMessage(flag));
    const QString mark = list_.GetText(line_, ZeroRateMark);
    if (!ZeroRateMarkCode(mark))
        add(ZeroRateMark, FindingSeverity::Error, BadZeroRateMarkMessage(mark));
    else if (rate && *rate == 0 && TrimControl(mark).isEmpty())
        add(ZeroRateMark, FindingSeverity::Warning,
            u"税率为0，但未填写零税率标识（0 出口零税率、1 免税、2 不征税、3 普通零税率）"_s);

    const double deduction = PolicyDeduction(list_, line_);
    if (!std::isfinite(deduction)) {
        add(DeductionAmount, FindingSeverity::Error, u"差额税计算扣除额不是有效的数字"_s);
        return;
    }
    if (deduction < 0) {
        add(DeductionAmount, FindingSeverity::Error, u"差额税计算扣除额%1不能是负数"_s.arg(DeductionText(deduction)));
        return;
    }
    // The deduction is taken from the amount including tax.
    if (deduction == 0 || !amount || (!list_.PricesIncludeTax && !rate))
        return;
    Extended withTax = *amount;
    if (!list_.PricesIncludeTax)
        withTax = Extended(RoundDecimals(double(*amount * (1 + *rate)), 2));
    if (Extended(deduction) > withTax + 1e-9L)
        add(DeductionAmount, FindingSeverity::Error,
            u"差额税计算扣除额%1大于该行的含税金额%2"_s.arg(DeductionText(deduction), TwoDecimalText(double(withTax))));
}

void LineCheck::checkCode(std::optional<Extended> rate)
{
    const QString typed = TrimControl(list_.GetText(line_, TaxClassCode));
    for (const QChar c : typed) {
        if (c < u'0' || c > u'9') {
            add(TaxClassCode, FindingSeverity::Error, u"税收分类编码“%1”只能由数字组成"_s.arg(typed));
            return;
        }
    }
    // The code as the file carries it: cut or filled with zeros to 19 digits.
    QString code = typed.left(19);
    code.append(QString(19 - code.size(), u'0'));
    const std::optional<OfficialCode> official = codes_.Find(code);
    if (!official) {
        add(TaxClassCode, FindingSeverity::Error, u"税收分类编码“%1”不在税收分类编码表中"_s.arg(code));
        return;
    }
    if (official->summary) {
        add(TaxClassCode, FindingSeverity::Error,
            u"税收分类编码“%1”（%2）是汇总项，不能用于开票"_s.arg(code, official->name));
        return;
    }
    if (!rate || *rate < 0 || *rate > 1 || official->rates.isEmpty())
        return;
    // A zero rate with its zero-rate mark (免税, 不征税, ...) is the zero rate the mark names,
    // whatever the code's ordinary rates are.
    if (*rate == 0 && list_.Header.WritePolicyColumns
        && !TrimControl(list_.GetText(line_, ZeroRateMark)).isEmpty()
        && ZeroRateMarkCode(list_.GetText(line_, ZeroRateMark)))
        return;
    for (const QString& text : official->rates) {
        QString digits = text;
        digits.remove(u'%');
        bool ok = false;
        const double percent = digits.toDouble(&ok);
        if (ok && std::fabs(double(*rate) * 100 - percent) < 1e-6)
            return;
    }
    add(TaxRate, FindingSeverity::Warning,
        u"税率%1不是税收分类编码“%2”（%3）的税率（%4）"_s.arg(PercentText(*rate), code, official->name,
                                                            official->rates.join(u'、')));
}

void CheckHeader(const SalesList& list, std::vector<Finding>& findings)
{
    const InvoiceHeader& header = list.Header;
    if (header.BuyerName.trimmed().isEmpty())
        findings.push_back({-1, u"购方名称"_s, FindingSeverity::Warning, u"未填写购方名称"_s});

    // An empty number is left alone: an invoice to a person carries none.
    const QString& taxNo = header.BuyerTaxNo;
    if (!taxNo.isEmpty()) {
        bool wellFormed = taxNo.size() == 15 || taxNo.size() == 17 || taxNo.size() == 18 || taxNo.size() == 20;
        for (const QChar c : taxNo)
            wellFormed = wellFormed && ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'));
        if (!wellFormed)
            findings.push_back({-1, u"纳税人识别号"_s, FindingSeverity::Warning,
                                u"购方纳税人识别号“%1”应为15、17、18或20位数字或大写字母"_s.arg(taxNo)});
        else if (taxNo.size() == 18 && !IsValidCreditCode(taxNo))
            findings.push_back({-1, u"纳税人识别号"_s, FindingSeverity::Warning,
                                u"购方纳税人识别号“%1”不是有效的统一社会信用代码（校验码不对），请核对"_s.arg(taxNo)});
    }

    if (list.ExceedsLimit())
        findings.push_back({-1, u"不含税金额"_s, FindingSeverity::Warning,
                            u"请注意，这张发票的金额合计数超过了设置的发票开票限额【"_s
                                + LimitChoiceName(header.LimitIndex) + u"】!"_s});
}

} // namespace

QString SeverityText(FindingSeverity severity)
{
    return severity == FindingSeverity::Error ? u"错误"_s : u"警告"_s;
}

bool IsValidCreditCode(QStringView code)
{
    if (code.size() != 18)
        return false;
    int values[18];
    for (int i = 0; i < 18; ++i) {
        values[i] = int(kCreditAlphabet.indexOf(code[i]));
        if (values[i] < 0)
            return false;
    }
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += values[i] * kCreditWeights[i];
    return values[17] == (31 - sum % 31) % 31;
}

std::vector<Finding> CheckSalesList(const SalesList& list, OfficialCodeTable& codes)
{
    std::vector<Finding> findings;
    CheckHeader(list, findings);

    // The lines the file would carry.
    const SalesList::LineRange lines = list.GoodsLines();
    const int first = lines.first;
    const int end = lines.end;
    if (first == end) {
        findings.push_back({-1, ColumnCaption(GoodsName), FindingSeverity::Error, NoSalesListMessage()});
        return findings;
    }
    // Policy information the file will not carry is pointed out once, at its first line.
    int unwrittenPolicy = -1;
    for (int i = first; i < end && !list.Header.WritePolicyColumns && unwrittenPolicy < 0; ++i)
        if (HasPolicyInformation(list, i))
            unwrittenPolicy = i;
    for (int i = first; i < end; ++i) {
        LineCheck(list, i, codes, findings).run();
        if (i == unwrittenPolicy)
            findings.push_back({i, ColumnCaption(PolicyFlag), FindingSeverity::Warning,
                                u"清单填写了优惠政策信息，但开票设置中未勾选“写入优惠政策信息”：是否使用优惠政策、"
                                "零税率标识、优惠政策说明和差额税计算扣除额都不会写入开票文件"_s});
    }
    return findings;
}

} // namespace qelvano
