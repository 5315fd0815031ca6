#pragma once
#include "invoice/BadCell.h"
#include "invoice/InvoiceHeader.h"
#include "invoice/InvoiceLine.h"

#include <QString>
#include <optional>
#include <vector>

namespace qelvano {

// The one invoice being prepared: plain data, no knowledge of any widget.
class SalesList {
public:
    std::vector<InvoiceLine> Lines;
    InvoiceHeader Header;
    bool PricesIncludeTax = true;
    std::optional<double> TotalWithTax;
    std::optional<double> TotalWithoutTax;
    std::optional<double> TotalTax;
    QString SourcePath;
    QString OutputPath;
    // The cells of the imported workbook that could not be taken, in the order their
    // messages were shown; replaced with the lines by each import.
    std::vector<BadCell> BadCells;

    int LineCount() const { return int(Lines.size()); }
    // n below 0 counts as 0; new lines have every field null.
    void SetLineCount(int n);

    const FieldValue& GetValue(int line, int column) const;
    // Converts to the column's kind. Only the money and number columns can fail: then
    // the field holds zero and a UserError with the conversion's message is thrown.
    void SetValue(int line, int column, const FieldValue& value);
    // The same, taking over a text for a text column instead of sharing it: the import
    // stores some ten texts of every line.
    void SetValue(int line, int column, FieldValue&& value);
    QString GetText(int line, int column) const;
    // Null, or empty text after trimming.
    bool IsEmpty(int line, int column) const;

    // The invoice exceeds its limit when TotalWithoutTax is strictly greater than the limit.
    bool ExceedsLimit() const;

    // The goods lines an invoice carries: from the first line with a goods name up to the next
    // line without one, as [first, end); first == end when no line has a name.
    struct LineRange {
        int first = 0;
        int end = 0;
    };
    LineRange GoodsLines() const;
};

// While the list exceeds its limit, the hint naming that limit; empty otherwise.
QString OverLimitHint(const SalesList& list);

// Captions of grid columns 5 and 6 follow PricesIncludeTax.
QString UnitPriceCaption(bool pricesIncludeTax);
QString AmountCaption(bool pricesIncludeTax);

} // namespace qelvano
