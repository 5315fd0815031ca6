#include "output/DigitalWorkbookRows.h"

#include "invoice/InvoiceSplit.h"
#include "invoice/NumberText.h"
#include "invoice/SalesList.h"
#include "output/BuyerContactParts.h"
#include "output/DecimalText.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

// The list's amounts are cents already; a money value with more digits (set by other means
// than the import) is rounded half away from zero, as the import's totals round.
std::int64_t AmountCents(const Money& money)
{
    return (money.tenThousandths + (money.tenThousandths < 0 ? -50 : 50)) / 100;
}

// The code as the XML invoice file carries it: trimmed, filled with zeros or cut to 19.
QString CodeDigits(const QString& typed)
{
    QString code = typed.left(19);
    code.append(QString(19 - code.size(), u'0'));
    return code;
}

bool AllDigits(QStringView text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// 是否使用优惠政策 as the sales list has it: 1 or 是 for yes, 0, 否 or nothing for no.
std::optional<bool> UsesPolicy(const QString& text)
{
    if (text == u"1" || text == u"是")
        return true;
    if (text.isEmpty() || text == u"0" || text == u"否")
        return false;
    return std::nullopt;
}

// The goods line a negative line right after it can be the discount of.
struct DiscountTarget {
    std::size_t row = 0;
    QString code;
    std::optional<double> rate;
    std::int64_t amountCents = 0;
};

class RowsBuilder {
public:
    RowsBuilder(const SalesList& list, DigitalWorkbookRows& rows) : list_(list), rows_(rows) {}

    void startInvoice(const QString& serial);
    void addPiece(int line, const LinePart* part);

private:
    QString caption(int column) const
    {
        if (column == UnitPrice)
            return UnitPriceCaption(list_.PricesIncludeTax);
        if (column == Amount)
            return AmountCaption(list_.PricesIncludeTax);
        return ColumnCaption(column);
    }
    void error(int line, int column, const QString& message)
    {
        rows_.findings.push_back({line, caption(column), FindingSeverity::Error, message});
    }
    QString text(int line, int column) const { return TrimControl(list_.GetText(line, column)); }
    // 数量 or 单价 as typed, with at most 13 decimals; an error when it is not a number.
    QString typedNumber(int line, int column, const QString& name);
    void foldDiscount(int line, std::int64_t cents, const QString& code, std::optional<double> rate);

    const SalesList& list_;
    DigitalWorkbookRows& rows_;
    QString serial_;
    std::optional<DiscountTarget> target_;
};

void RowsBuilder::startInvoice(const QString& serial)
{
    serial_ = serial;
    target_.reset();
    const InvoiceHeader& header = list_.Header;
    DigitalInvoiceRow row;
    auto& cells = row.cells;
    cells[InvSerial] = serial;
    cells[InvType] = DigitalInvoiceTypeText(header.InvoiceType == DigitalInvoiceType::Special);
    cells[InvPricesIncludeTax] = list_.PricesIncludeTax ? u"是"_s : u"否"_s;
    cells[InvBuyerName] = TrimControl(header.BuyerName).trimmed();
    cells[InvBuyerTaxNo] = TrimControl(header.BuyerTaxNo).trimmed();
    const ContactParts addressPhone = SplitAddressPhone(header.BuyerAddressPhone);
    cells[InvBuyerAddress] = addressPhone.first;
    cells[InvBuyerPhone] = addressPhone.second;
    const ContactParts bankAccount = SplitBankAccount(header.BuyerBankAccount);
    cells[InvBuyerBank] = bankAccount.first;
    cells[InvBuyerAccount] = bankAccount.second;
    cells[InvShowBuyerDetails] = ShowBuyerDetailsText(!addressPhone.first.isEmpty() || !addressPhone.second.isEmpty(),
                                                      !bankAccount.first.isEmpty() || !bankAccount.second.isEmpty());
    cells[InvRemarks] = TrimControl(header.Remarks);
    cells[InvPayee] = TrimControl(header.Payee).trimmed();
    cells[InvReviewer] = TrimControl(header.Reviewer).trimmed();
    rows_.invoices.push_back(std::move(row));
}

QString RowsBuilder::typedNumber(int line, int column, const QString& name)
{
    const QString typed = text(line, column);
    if (typed.isEmpty())
        return {};
    if (const std::optional<QString> number = PlainDecimalText(typed, kDigitalMaxDecimals))
        return *number;
    error(line, column, u"%1“%2”不是数字"_s.arg(name, typed));
    return {};
}

void RowsBuilder::addPiece(int line, const LinePart* part)
{
    // The amount in cents, as the import's totals count it; a part of a divided line has its own.
    std::optional<std::int64_t> cents;
    if (part) {
        cents = part->amountCents;
    } else if (const Money* money = std::get_if<Money>(&list_.GetValue(line, Amount))) {
        cents = AmountCents(*money);
    } else {
        error(line, Amount, u"没有填写金额"_s);
    }

    QString rateText;
    std::optional<double> rate;
    if (list_.IsEmpty(line, TaxRate)) {
        error(line, TaxRate, u"没有填写税率"_s);
    } else if (const std::optional<QString> plain = PlainDecimalText(list_.GetText(line, TaxRate), kDigitalMaxDecimals)) {
        rateText = *plain;
        rate = ParseDecimal(rateText);
        if (*rate < 0 || *rate > 1)
            error(line, TaxRate, u"税率%1不在0到1之间（税率以小数填写，如0.13）"_s.arg(text(line, TaxRate)));
    } else {
        error(line, TaxRate, u"税率“%1”不是数字"_s.arg(text(line, TaxRate)));
    }

    QString code;
    // The platform needs a code: an empty one is as good as none (the XML file would carry
    // nineteen zeros).
    if (list_.IsEmpty(line, TaxClassCode)) {
        error(line, TaxClassCode,
              u"开票清单的第 %1 行未填写【税收分类编码】，请在Excel表中填好后再导入！"_s.arg(line + 1));
    } else {
        const QString typed = text(line, TaxClassCode);
        if (!AllDigits(typed))
            error(line, TaxClassCode, u"税收分类编码“%1”只能由数字组成"_s.arg(typed));
        code = CodeDigits(typed);
    }

    if (cents && *cents < 0)
        return foldDiscount(line, -*cents, code, rate);

    DigitalDetailRow row;
    row.line = line;
    row.invoice = int(rows_.invoices.size()) - 1;
    auto& cells = row.cells;
    cells[DetSerial] = serial_;
    cells[DetItemName] = text(line, GoodsName);
    cells[DetClassCode] = code;
    cells[DetSpecModel] = text(line, SpecModel);
    cells[DetUnit] = text(line, Unit);
    if (!part) {
        cells[DetQuantity] = typedNumber(line, Quantity, u"数量"_s);
    } else if (part->quantity) {
        // A part's quantity is worked out, not typed: as many decimals as fit the column.
        cells[DetQuantity] = part->wholeUnits ? QString::number(static_cast<long long>(*part->quantity))
                                              : PlainDecimalText(*part->quantity, kDigitalMaxDecimals,
                                                                 DetailColumn(DetQuantity).limit);
    }
    cells[DetUnitPrice] = typedNumber(line, UnitPrice, u"单价"_s);
    if (cents)
        cells[DetAmount] = CentsText(*cents);
    cells[DetTaxRate] = rateText;

    if (list_.Header.WritePolicyColumns) {
        const QString flagText = text(line, PolicyFlag);
        const QString policy = text(line, PolicyNote);
        const std::optional<bool> uses = UsesPolicy(flagText);
        if (!uses)
            error(line, PolicyFlag, u"是否使用优惠政策“%1”应为1（是）或0（否）"_s.arg(flagText));
        else
            cells[DetUsesPolicy] = *uses ? u"是"_s : u"否"_s;
        if (!policy.isEmpty() && !PolicyTypeChoices().contains(policy))
            error(line, PolicyNote,
                  u"优惠政策说明“%1”不是数电票的优惠政策类型之一（%2）"_s.arg(policy, PolicyTypeChoices().join(u'、')));
        else if (policy.isEmpty() && uses.value_or(false))
            error(line, PolicyNote, u"使用优惠政策的行须在优惠政策说明中填写优惠政策类型"_s);
        cells[DetPolicyType] = policy;
    }

    if (cents)
        target_ = DiscountTarget{rows_.details.size(), code, rate, *cents};
    else
        target_.reset();
    rows_.details.push_back(std::move(row));
    ++rows_.invoices.back().goodsRows;
}

void RowsBuilder::foldDiscount(int line, std::int64_t cents, const QString& code, std::optional<double> rate)
{
    const QString refused = u"不能写入数电票批量导入文件：电子税务局的批量开票不接受负数行，折扣须写在被折扣的商品行的折扣金额中。"_s;
    if (!target_) {
        error(line, Amount,
              u"第 %1 行金额为负数，但上一行不是可以折扣的商品行（负数行只能作为紧挨在它上面的商品行的折扣），"_s.arg(line + 1)
                  + refused);
        return;
    }
    if (target_->code != code || !rate || !target_->rate || *target_->rate != *rate) {
        error(line, Amount,
              u"第 %1 行金额为负数，但它的税收分类编码或税率与上一行不同，不是上一行的折扣，"_s.arg(line + 1) + refused);
        target_.reset();
        return;
    }
    if (cents > target_->amountCents) {
        error(line, Amount,
              u"第 %1 行的折扣 %2 超过了上一行的金额 %3，"_s.arg(line + 1).arg(CentsText(cents), CentsText(target_->amountCents))
                  + refused);
        target_.reset();
        return;
    }
    DigitalDetailRow& row = rows_.details[target_->row];
    row.cells[DetDiscount] = CentsText(cents);
    row.discountLine = line;
    // One discount for one line.
    target_.reset();
}

} // namespace

int DigitalLinesPerInvoice(int headerCap)
{
    return headerCap > 0 && headerCap < kDigitalLinesWarning ? headerCap : kDigitalLinesWarning;
}

InvoiceSplit SplitForDigitalWorkbook(const SalesList& list)
{
    const int cap = DigitalLinesPerInvoice(list.Header.MaxLinesPerInvoice);
    if (!list.Header.SplitOverLimit || cap == list.Header.MaxLinesPerInvoice)
        return SplitSalesList(list);
    SalesList capped = list;
    capped.Header.MaxLinesPerInvoice = cap;
    return SplitSalesList(capped);
}

DigitalWorkbookRows BuildDigitalWorkbookRows(const SalesList& list, const InvoiceSplit& split)
{
    DigitalWorkbookRows rows;
    RowsBuilder builder(list, rows);
    const QString serial = TrimControl(list.Header.InvoiceSerial);
    rows.serial = serial;
    rows.pricesIncludeTax = list.PricesIncludeTax;
    if (!split.Applies()) {
        const SalesList::LineRange lines = list.GoodsLines();
        rows.details.reserve(std::size_t(lines.end - lines.first));
        builder.startInvoice(serial);
        for (int i = lines.first; i < lines.end; ++i)
            builder.addPiece(i, nullptr);
        return rows;
    }
    int k = 0;
    for (const SplitInvoice& invoice : split.invoices) {
        builder.startInvoice(serial + u'-' + QString::number(++k));
        for (const InvoicePiece& piece : invoice.pieces)
            builder.addPiece(piece.line, split.Part(piece));
    }
    return rows;
}

} // namespace qelvano
