#pragma once

namespace qelvano {

// What a command tells the view of the SalesList while it runs, so the window can show
// changes at the moments the commands order them. Every hook defaults to nothing, which
// is what the command-line companion and most tests want.
class SalesListView {
public:
    virtual ~SalesListView() = default;
    virtual void SourcePathChanged() {}
    virtual void OutputPathChanged() {}
    virtual void CaptionsChanged() {}  // columns 5 and 6 follow PricesIncludeTax
    virtual void TotalsChanged() {}    // absent totals show empty text
    virtual void BeginLinesUpdate() {} // hold the grid's repaint during a batch
    virtual void EndLinesUpdate() {}   // refresh once, fit every column's width
    virtual void ShowSalesLevel() {}   // bring "开票销货清单" to the front
};

} // namespace qelvano
