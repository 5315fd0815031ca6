#include "invoice/InvoiceSplit.h"

#include "invoice/InvoiceHeader.h"
#include "invoice/NumberText.h"
#include "invoice/RunningTotals.h"
#include "invoice/SalesList.h"
#include "platform/UserError.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

std::int64_t ToCents(double value)
{
    return std::llround(value * 100.0);
}

// A line's money as the import's totals count it.
struct LineMoney {
    std::int64_t amount = 0; // in the list's terms
    std::int64_t tax = 0;
    std::int64_t withoutTax = 0;
    double rate = 0;
};

InvoiceTotalsCents Totals(std::int64_t amount, std::int64_t tax, bool includesTax)
{
    if (includesTax)
        return {amount, amount - tax, tax};
    return {amount + tax, amount, tax};
}

// The tax of an amount in cents, rounded as the import rounds it; 0 when 1 + rate is 0.
std::int64_t TaxCents(std::int64_t amountCents, double rate, bool includesTax)
{
    try {
        return ToCents(LineTax(double(amountCents) / 100.0, rate, includesTax));
    } catch (const UserError&) {
        return 0;
    }
}

LineMoney ReadLineMoney(const SalesList& list, int line)
{
    LineMoney money;
    const FieldValue& amount = list.GetValue(line, Amount);
    // The import stores amounts already rounded to cents; a money value with more digits
    // (set by other means) is rounded half away from zero, as RoundDecimals would.
    if (const Money* m = std::get_if<Money>(&amount))
        money.amount = (m->tenThousandths + (m->tenThousandths < 0 ? -50 : 50)) / 100;
    if (const std::optional<double> rate = ParseDecimal(list.GetText(line, TaxRate)))
        money.rate = *rate;
    money.tax = TaxCents(money.amount, money.rate, list.PricesIncludeTax);
    money.withoutTax = Totals(money.amount, money.tax, list.PricesIncludeTax).withoutTax;
    return money;
}

struct Divided {
    std::vector<LinePart> parts;
    std::optional<QString> failure;
};

// More parts than this for one line is an amount typed wrong, not a sale to invoice: the
// parts would not fit in memory nor any invoicing software.
constexpr std::int64_t kMaxPartsOfALine = 100000;

QString TooManyPartsMessage(int line, int limitIndex)
{
    return u"开票清单的第 %1 行的金额按开票限额【%2】要拆成 %3 张以上的发票，请核对金额！"_s
        .arg(line + 1)
        .arg(LimitChoiceName(limitIndex))
        .arg(kMaxPartsOfALine);
}

QString PriceOverLimitMessage(int line, int limitIndex)
{
    return u"开票清单的第 %1 行的单价（不含税）超过了开票限额【%2】，不能按整数数量拆分，请修改后再生成开票文件！"_s
        .arg(line + 1)
        .arg(LimitChoiceName(limitIndex));
}

// By whole units: as many units per part as fit at the unit price without tax, the last
// part the rest. Nothing when the line's amount does not agree with its quantity and
// price closely enough for the last part to fit; the caller divides by amount then.
std::optional<Divided> DivideByUnits(const SalesList& list, int line, const LineMoney& money, long double quantity,
                                     double price, std::int64_t limitCents)
{
    const bool includesTax = list.PricesIncludeTax;
    const long double priceWithoutTax = includesTax ? price / (1.0L + money.rate) : price;
    if (!(priceWithoutTax > 0) || !std::isfinite(double(priceWithoutTax)))
        return std::nullopt;
    Divided divided;
    // One unit more than the quotient says, since the quotient of binary prices may fall a
    // hair short of a whole number (3 at 1130 with 13 % tax in a limit of 1000 is 1 each):
    // the parts are judged on their amounts in cents, as the totals count them.
    long double units = std::floor(limitCents / 100.0L / priceWithoutTax) + 1;
    if (units > quantity)
        units = quantity;
    std::int64_t partAmount = 0;
    std::int64_t partTax = 0;
    for (; units >= 1; units -= 1) {
        partAmount = ToCents(RoundDecimals(double(units) * price, 2));
        partTax = TaxCents(partAmount, money.rate, includesTax);
        if (Totals(partAmount, partTax, includesTax).withoutTax <= limitCents)
            break;
    }
    if (units < 1) {
        divided.failure = PriceOverLimitMessage(line, list.Header.LimitIndex);
        return divided;
    }
    const long double count = std::ceil(quantity / units);
    // The rest must be a part that fits, of at least nothing: else the amount was not
    // quantity times price, and the line is divided by amount.
    if (count - 1 > (long double)(money.amount) / partAmount + 1)
        return std::nullopt;
    if (count > kMaxPartsOfALine) {
        divided.failure = TooManyPartsMessage(line, list.Header.LimitIndex);
        return divided;
    }
    const std::int64_t fullParts = std::int64_t(count) - 1;
    const std::int64_t lastAmount = money.amount - fullParts * partAmount;
    const std::int64_t lastTax = money.tax - fullParts * partTax;
    const std::int64_t lastWithout = Totals(lastAmount, lastTax, includesTax).withoutTax;
    if (lastAmount < 0 || lastWithout < 0 || lastWithout > limitCents)
        return std::nullopt;
    divided.parts.reserve(std::size_t(fullParts + 1));
    for (std::int64_t k = 0; k < fullParts; ++k)
        divided.parts.push_back({partAmount, partTax, units, true});
    divided.parts.push_back({lastAmount, lastTax, quantity - units * fullParts, true});
    return divided;
}

// By amount: every part but the last carries the limit without tax, the last the rest;
// the parts' taxes add up to the line's tax, the last taking the remainder.
Divided DivideByAmount(const SalesList& list, int line, const LineMoney& money, std::int64_t limitCents)
{
    const bool includesTax = list.PricesIncludeTax;
    const std::int64_t fullTax = ToCents(RoundDecimals(double(limitCents) / 100.0 * money.rate, 2));
    const std::int64_t fullAmount = includesTax ? limitCents + fullTax : limitCents;
    // The unit price the parts' quantities are worked out from; 0 when there is none.
    double price = 0;
    if (!list.IsEmpty(line, UnitPrice))
        price = ParseDecimal(list.GetText(line, UnitPrice)).value_or(0);
    const auto quantity = [price](std::int64_t amount) -> std::optional<long double> {
        if (price == 0)
            return std::nullopt;
        return (long double)(amount) / 100.0L / price;
    };

    Divided divided;
    const std::int64_t fullParts = (money.withoutTax - 1) / limitCents; // the last part holds 1 cent to the limit
    if (fullParts >= kMaxPartsOfALine) {
        divided.failure = TooManyPartsMessage(line, list.Header.LimitIndex);
        return divided;
    }
    divided.parts.reserve(std::size_t(fullParts + 1));
    for (std::int64_t k = 0; k < fullParts; ++k)
        divided.parts.push_back({fullAmount, fullTax, quantity(fullAmount), false});
    const std::int64_t lastAmount = money.amount - fullParts * fullAmount;
    divided.parts.push_back({lastAmount, money.tax - fullParts * fullTax, quantity(lastAmount), false});
    return divided;
}

// Whether a quantity text is a whole number above zero; its value when it is.
std::optional<long double> WholeQuantity(const SalesList& list, int line)
{
    if (list.IsEmpty(line, Quantity))
        return std::nullopt;
    const std::optional<double> quantity = ParseDecimal(list.GetText(line, Quantity));
    if (!quantity || *quantity < 1 || std::floor(*quantity) != *quantity || *quantity > 1e15)
        return std::nullopt;
    return *quantity;
}

Divided DivideLine(const SalesList& list, int line, const LineMoney& money, std::int64_t limitCents)
{
    if (const std::optional<long double> quantity = WholeQuantity(list, line); quantity && !list.IsEmpty(line, UnitPrice)) {
        if (const std::optional<double> price = ParseDecimal(list.GetText(line, UnitPrice)); price && *price > 0) {
            if (std::optional<Divided> divided = DivideByUnits(list, line, money, *quantity, *price, limitCents))
                return std::move(*divided);
        }
    }
    return DivideByAmount(list, line, money, limitCents);
}

// A run of goods lines that one invoice takes whole: a line or a part of one, and the
// negative lines [negativesBegin, negativesEnd) after it.
struct PackUnit {
    InvoicePiece head;
    int negativesBegin = 0;
    int negativesEnd = 0;
    InvoiceTotalsCents totals;
};

void Add(InvoiceTotalsCents& sum, const InvoiceTotalsCents& more)
{
    sum.withTax += more.withTax;
    sum.withoutTax += more.withoutTax;
    sum.tax += more.tax;
}

} // namespace

QString CentsText(std::int64_t cents)
{
    const std::int64_t magnitude = cents < 0 ? -cents : cents;
    return u"%1%2.%3"_s.arg(cents < 0 ? u"-"_s : QString())
        .arg(magnitude / 100)
        .arg(int(magnitude % 100), 2, 10, QChar(u'0'));
}

InvoiceSplit SplitSalesList(const SalesList& list)
{
    InvoiceSplit split;
    const InvoiceHeader& header = list.Header;
    if (!header.SplitOverLimit)
        return split;

    const SalesList::LineRange lines = list.GoodsLines();
    const int first = lines.first;
    const int end = lines.end;
    if (first == end)
        return split;

    std::vector<LineMoney> money(std::size_t(end - first));
    std::int64_t totalWithoutTax = 0;
    for (int i = first; i < end; ++i) {
        money[std::size_t(i - first)] = ReadLineMoney(list, i);
        totalWithoutTax += money[std::size_t(i - first)].withoutTax;
    }
    const std::int64_t limitCents = LimitValue(header.LimitIndex) * 100;
    const int cap = header.MaxLinesPerInvoice > 0 ? header.MaxLinesPerInvoice : 0;
    if (totalWithoutTax <= limitCents && (cap == 0 || end - first <= cap))
        return split;
    if (limitCents <= 0) {
        split.failure = u"未选择开票限额，不能拆分发票。请先选择开票限额！"_s;
        return split;
    }

    const bool includesTax = list.PricesIncludeTax;
    SplitInvoice current;
    int currentLines = 0;
    const auto take = [&](const PackUnit& unit) {
        const int lines = 1 + unit.negativesEnd - unit.negativesBegin;
        if (!current.pieces.empty()
            && (current.totals.withoutTax + unit.totals.withoutTax > limitCents || (cap > 0 && currentLines + lines > cap))) {
            split.invoices.push_back(std::move(current));
            current = {};
            currentLines = 0;
        }
        current.pieces.push_back(unit.head);
        for (int j = unit.negativesBegin; j < unit.negativesEnd; ++j)
            current.pieces.push_back({j, -1});
        Add(current.totals, unit.totals);
        currentLines += lines;
    };

    for (int i = first; i < end;) {
        // The block: line i and the negative lines right after it.
        int blockEnd = i + 1;
        while (blockEnd < end && money[std::size_t(blockEnd - first)].amount < 0)
            ++blockEnd;
        const LineMoney& head = money[std::size_t(i - first)];
        PackUnit unit;
        if (head.withoutTax > limitCents) {
            Divided divided = DivideLine(list, i, head, limitCents);
            if (divided.failure) {
                split = {};
                split.failure = divided.failure;
                return split;
            }
            const int parts = int(divided.parts.size());
            for (int k = 0; k + 1 < parts; ++k) {
                const LinePart& part = divided.parts[std::size_t(k)];
                take(PackUnit{{i, k}, 0, 0, Totals(part.amountCents, part.taxCents, includesTax)});
            }
            const LinePart& last = divided.parts.back();
            unit.head = {i, parts - 1};
            unit.totals = Totals(last.amountCents, last.taxCents, includesTax);
            split.parts.emplace(i, std::move(divided.parts));
        } else {
            unit.head = {i, -1};
            unit.totals = Totals(head.amount, head.tax, includesTax);
        }
        unit.negativesBegin = i + 1;
        unit.negativesEnd = blockEnd;
        for (int j = i + 1; j < blockEnd; ++j) {
            const LineMoney& negative = money[std::size_t(j - first)];
            Add(unit.totals, Totals(negative.amount, negative.tax, includesTax));
        }
        take(unit);
        i = blockEnd;
    }
    split.invoices.push_back(std::move(current));
    return split;
}

std::vector<QString> InvoiceNumbersOfLines(const SalesList& list, const InvoiceSplit& split)
{
    std::vector<QString> numbers(std::size_t(list.LineCount()));
    if (split.failure)
        return numbers;
    if (!split.Applies()) {
        int i = 0;
        while (i < list.LineCount() && list.IsEmpty(i, GoodsName))
            ++i;
        for (; i < list.LineCount() && !list.IsEmpty(i, GoodsName); ++i)
            numbers[std::size_t(i)] = u"1"_s;
        return numbers;
    }
    std::vector<int> firstInvoice(numbers.size(), 0);
    for (std::size_t k = 0; k < split.invoices.size(); ++k) {
        const int number = int(k + 1);
        for (const InvoicePiece& piece : split.invoices[k].pieces) {
            int& first = firstInvoice[std::size_t(piece.line)];
            if (first == 0)
                first = number;
            numbers[std::size_t(piece.line)] = first == number ? QString::number(number) : u"%1-%2"_s.arg(first).arg(number);
        }
    }
    return numbers;
}

QString SplitSummaryText(const InvoiceSplit& split)
{
    QString text = u"本开票清单拆分为 %1 张发票："_s.arg(split.invoices.size());
    for (std::size_t k = 0; k < split.invoices.size(); ++k) {
        const SplitInvoice& invoice = split.invoices[k];
        // A part of a divided line is named with its number among the line's parts.
        const auto name = [&](const InvoicePiece& piece) {
            QString text = u"第%1行"_s.arg(piece.line + 1);
            if (piece.part >= 0)
                text += u"（拆分第%1/%2部分）"_s.arg(piece.part + 1).arg(split.parts.at(piece.line).size());
            return text;
        };
        const InvoicePiece& front = invoice.pieces.front();
        const InvoicePiece& back = invoice.pieces.back();
        const bool one = front.line == back.line && front.part == back.part;
        const QString lines = one ? name(front) : name(front) + u"至"_s + name(back);
        text += u"\r\n第%1张：%2，含税金额 %3，不含税金额 %4，税额 %5"_s.arg(k + 1)
                    .arg(lines, CentsText(invoice.totals.withTax), CentsText(invoice.totals.withoutTax),
                         CentsText(invoice.totals.tax));
    }
    return text;
}

} // namespace qelvano
