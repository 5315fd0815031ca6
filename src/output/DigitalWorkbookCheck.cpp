#include "output/DigitalWorkbookCheck.h"

#include "invoice/InvoiceSplit.h"
#include "invoice/SalesList.h"
#include "output/DigitalWorkbookRows.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

// The price and amount columns are named as the grid names them, with or without tax.
QString SourceCaption(const DigitalColumn& column, bool pricesIncludeTax)
{
    if (column.source == u"单价")
        return UnitPriceCaption(pricesIncludeTax);
    if (column.source == u"金额")
        return AmountCaption(pricesIncludeTax);
    return column.source;
}

void CheckLength(const DigitalColumn& column, const QString& text, int line, bool pricesIncludeTax,
                 std::vector<Finding>& findings)
{
    const int count = PlatformCharacterCount(text);
    if (count <= column.limit)
        return;
    const QString source = SourceCaption(column, pricesIncludeTax);
    findings.push_back({line, source, FindingSeverity::Error,
                        u"%1超过%2个字符：电子税务局批量开票模板的【%3】最多%2个字符，现为%4个字符"_s.arg(source)
                            .arg(column.limit)
                            .arg(column.header)
                            .arg(count)});
}

void CheckInvoices(const DigitalWorkbookRows& rows, std::vector<Finding>& findings)
{
    if (rows.invoices.empty())
        return;
    // The header fields are the same on every invoice: told once. The serials differ, and
    // the last one is the longest.
    const auto& first = rows.invoices.front().cells;
    const auto& last = rows.invoices.back().cells;
    if (rows.serial.isEmpty())
        findings.push_back({-1, InvoiceColumn(InvSerial).source, FindingSeverity::Error,
                            u"没有填写发票流水号：数电票批量导入用它区分每张发票，最多20个字符"_s});
    else
        CheckLength(InvoiceColumn(InvSerial), last[InvSerial], -1, rows.pricesIncludeTax, findings);
    if (first[InvBuyerName].isEmpty())
        findings.push_back({-1, InvoiceColumn(InvBuyerName).source, FindingSeverity::Error,
                            u"没有填写购方名称：数电票批量导入文件必须填写购买方名称"_s});
    if (first[InvType] == DigitalInvoiceTypeText(true) && first[InvBuyerTaxNo].isEmpty())
        findings.push_back({-1, InvoiceColumn(InvBuyerTaxNo).source, FindingSeverity::Error,
                            u"开具增值税专用发票必须填写购方纳税人识别号"_s});
    // Fields that share a window field (address and telephone) are told once, for the first
    // part that is too long.
    QString told;
    for (int field = 0; field < kInvoiceFieldCount; ++field) {
        if (field == InvSerial || InvoiceColumn(field).source == told)
            continue;
        const std::size_t before = findings.size();
        CheckLength(InvoiceColumn(field), first[std::size_t(field)], -1, rows.pricesIncludeTax, findings);
        if (findings.size() != before)
            told = InvoiceColumn(field).source;
    }

    for (std::size_t k = 0; k < rows.invoices.size(); ++k) {
        const int lines = rows.invoices[k].goodsRows;
        if (lines <= kDigitalLinesWarning)
            continue;
        const QString which = rows.invoices.size() == 1
                                  ? u"这张发票"_s
                                  : u"第%1张发票（发票流水号%2）"_s.arg(k + 1).arg(rows.invoices[k].cells[InvSerial]);
        if (lines > kDigitalLinesCap)
            findings.push_back({-1, u"商品行数"_s, FindingSeverity::Error,
                                u"%1有%2行商品明细，超过%3行，电子税务局无法开具。请勾选“超限额自动拆分”后再生成"_s.arg(which)
                                    .arg(lines)
                                    .arg(kDigitalLinesCap)});
        else
            findings.push_back({-1, u"商品行数"_s, FindingSeverity::Warning,
                                u"%1有%2行商品明细，超过%3行，电子税务局开具时可能失败；勾选“超限额自动拆分”可按每张最多%3行拆分"_s
                                    .arg(which)
                                    .arg(lines)
                                    .arg(kDigitalLinesWarning)});
    }
}

void CheckDetails(const DigitalWorkbookRows& rows, std::vector<Finding>& findings)
{
    for (const DigitalDetailRow& row : rows.details) {
        // The serial is checked with its invoice.
        for (int field = DetSerial + 1; field < kDetailFieldCount; ++field) {
            const int line = field == DetDiscount ? row.discountLine : row.line;
            CheckLength(DetailColumn(field), row.cells[std::size_t(field)], line, rows.pricesIncludeTax, findings);
        }
    }
}

} // namespace

int PlatformCharacterCount(QStringView text)
{
    int count = 0;
    for (const QChar c : text)
        if (!c.isLowSurrogate())
            ++count;
    return count;
}

std::vector<Finding> CheckDigitalWorkbook(const DigitalWorkbookRows& rows)
{
    std::vector<Finding> findings;
    CheckInvoices(rows, findings);
    CheckDetails(rows, findings);
    return findings;
}

std::vector<Finding> DigitalWorkbookFindings(const DigitalWorkbookRows& rows)
{
    std::vector<Finding> findings = rows.findings;
    const std::vector<Finding> rules = CheckDigitalWorkbook(rows);
    findings.insert(findings.end(), rules.begin(), rules.end());
    // The invoice as a whole first (line -1), then by line, each line's findings in the
    // order they were met.
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return findings;
}

void AddDigitalWorkbookFindings(const SalesList& list, std::vector<Finding>& findings)
{
    const InvoiceSplit split = SplitForDigitalWorkbook(list);
    if (split.failure) {
        findings.push_back({-1, u"超限额自动拆分"_s, FindingSeverity::Error, *split.failure});
        return;
    }
    std::vector<Finding> added;
    for (const Finding& f : DigitalWorkbookFindings(BuildDigitalWorkbookRows(list, split))) {
        const bool told = std::any_of(findings.begin(), findings.end(), [&](const Finding& g) {
            return g.line == f.line && g.column == f.column && g.severity == FindingSeverity::Error;
        });
        if (!told)
            added.push_back(f);
    }
    findings.insert(findings.end(), added.begin(), added.end());
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
}

bool HasErrors(const std::vector<Finding>& findings)
{
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == FindingSeverity::Error; });
}

} // namespace qelvano
