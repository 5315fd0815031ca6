#pragma once
// The rows of the digital e-invoice platform's batch-import workbook, made from the sales
// list and the buyer data: plain data, written by WriteDigitalWorkbook and checked by
// CheckDigitalWorkbook.
#include "invoice/ListCheck.h"
#include "output/DigitalWorkbookColumns.h"

#include <QString>
#include <array>
#include <vector>

namespace qelvano {

class SalesList;
struct InvoiceSplit;

// One invoice: a row of "1-发票基本信息".
struct DigitalInvoiceRow {
    std::array<QString, kInvoiceFieldCount> cells;
    int goodsRows = 0; // its rows on "2-发票明细信息"
};

// One goods line: a row of "2-发票明细信息".
struct DigitalDetailRow {
    std::array<QString, kDetailFieldCount> cells;
    int line = -1;         // the sales list's line, 0-based
    int discountLine = -1; // the negative line folded into 折扣金额, if any
    int invoice = 0;       // index into DigitalWorkbookRows::invoices
};

struct DigitalWorkbookRows {
    QString serial; // the serial as given, trimmed: the invoices' serials are made from it
    bool pricesIncludeTax = true; // the list's, for naming its price and amount columns
    std::vector<DigitalInvoiceRow> invoices;
    std::vector<DigitalDetailRow> details; // invoice by invoice, in list order
    // What could not become a cell (a negative line that is no discount of the line before
    // it, an amount or tax rate that is missing or not a number, a missing code): errors
    // naming the line and the sales list's column.
    std::vector<Finding> findings;
};

// The lines per invoice when the list is split for this format: the header's own cap, but
// never more than the platform can be expected to issue (kDigitalLinesWarning).
int DigitalLinesPerInvoice(int headerCap);

// SplitSalesList with the lines per invoice capped as DigitalLinesPerInvoice says.
InvoiceSplit SplitForDigitalWorkbook(const SalesList& list);

// The rows from the list's goods lines (SalesList::GoodsLines) and header: one invoice, or
// one per invoice of `split` when it applies, the serial then followed by "-1", "-2", ….
// Every cell is text: 金额 and 折扣金额 in cents ("113.00"), 税率 as a decimal ("0.13"), 数量
// and 单价 as the list has them with at most 13 decimals, the code as the 19 digits the XML
// file carries. A negative line right after a line of the same code and rate becomes that
// line's 折扣金额, up to its amount.
DigitalWorkbookRows BuildDigitalWorkbookRows(const SalesList& list, const InvoiceSplit& split);

} // namespace qelvano
