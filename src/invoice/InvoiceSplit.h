#pragma once
#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qelvano {

class SalesList;

// One part of a line whose own amount without tax exceeds the invoice limit. Amounts are
// in cents, in the list's own terms (with tax when PricesIncludeTax, otherwise without).
struct LinePart {
    std::int64_t amountCents = 0;
    std::int64_t taxCents = 0;
    // The part's quantity: a whole number of units, or the amount over the unit price;
    // none when the line has no unit price to divide by.
    std::optional<long double> quantity;
    bool wholeUnits = false;
};

// A goods line of one invoice: a whole line of the list, or one part of a divided line.
struct InvoicePiece {
    int line = 0;  // index into SalesList::Lines
    int part = -1; // index into InvoiceSplit::parts[line], -1 for the whole line
};

struct InvoiceTotalsCents {
    std::int64_t withTax = 0;
    std::int64_t withoutTax = 0;
    std::int64_t tax = 0;
};

struct SplitInvoice {
    std::vector<InvoicePiece> pieces;
    InvoiceTotalsCents totals;
};

// The invoices one sales list becomes when it is split. No invoices means the file is
// the single invoice of an unsplit list.
struct InvoiceSplit {
    std::vector<SplitInvoice> invoices;
    std::unordered_map<int, std::vector<LinePart>> parts;
    // Why the list cannot be split (a message for the user); no invoices then.
    std::optional<QString> failure;

    bool Applies() const { return !invoices.empty(); }
    const LinePart* Part(const InvoicePiece& piece) const
    {
        return piece.part < 0 ? nullptr : &parts.at(piece.line)[std::size_t(piece.part)];
    }
};

// Splits the list over several invoices when the header asks for it (SplitOverLimit) and
// the list's total without tax exceeds the limit or it has more lines than the cap.
// Lines keep their order; a line and the negative lines right after it stay together; a
// line whose own amount without tax exceeds the limit is first divided into parts that fit.
// Amounts without tax are each line's amount rounded to cents as the import's totals are.
// A line whose amount or tax rate cannot be read counts as 0 here: writing the file
// reports it.
InvoiceSplit SplitSalesList(const SalesList& list);

// For each line of the list, the invoice it goes to as the grid shows it: "2", or "2-4" for
// a divided line; empty for a line the file does not carry, or for every line when the
// split fails. Without a split every carried line goes to invoice 1.
std::vector<QString> InvoiceNumbersOfLines(const SalesList& list, const InvoiceSplit& split);

// For the user: how many invoices, and each one's first and last line (a part of a divided
// line as "第3行（拆分第2/5部分）") and three totals.
QString SplitSummaryText(const InvoiceSplit& split);

// Cents as text with two decimals, "-" for negatives.
QString CentsText(std::int64_t cents);

} // namespace qelvano
