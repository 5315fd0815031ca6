#pragma once
#include "app/GridTableModel.h"
#include "invoice/InvoiceLine.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace qelvano {

class SalesList;

// The grid level "开票销货清单": one row per line of the SalesList, in the order of Lines.
// While a command changes the list the model holds the row count it last reported, so the
// view never sees a half-built list; release() shows the result at once.
class SalesLinesModel : public GridTableModel {
    Q_OBJECT
public:
    explicit SalesLinesModel(const SalesList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QString displayText(int row, int column) const override;
    // Besides the text: a cell the import could not take is painted red, with its message
    // and its place in the workbook as the hint.
    QVariant data(const QModelIndex& index, int role) const override;

    void hold();
    bool holding() const { return holdDepth_ > 0; }
    // Shows the list as it now is: a new list (rows replaced) or changed cells.
    void release(bool rowsReplaced);
    void captionsChanged();
    // Shows the column "发票" after the line columns with each line's invoice, or hides it
    // when `numbers` is nothing.
    void setInvoiceNumbers(std::optional<std::vector<QString>> numbers);
    static constexpr int kInvoiceColumn = kColumnCount;

protected:
    Qt::Alignment cellAlignment(int column) const override;

private:
    // The list's bad cells by line and field, taken when the list is shown anew.
    void takeBadCells();

    const SalesList& list_;
    QHash<std::pair<int, int>, qsizetype> badCells_;
    int holdDepth_ = 0;
    int heldRowCount_ = 0;
    std::optional<std::vector<QString>> invoiceNumbers_;
};

// Money with the pattern "0.00;-0.00": two decimals, a minus sign for negatives.
QString MoneyDisplayText(long long tenThousandths);

} // namespace qelvano
