#pragma once
#include <QTableView>
#include <vector>

namespace qelvano {

class GridTableModel;
class GridSortProxy;

// One read-only grid level: the model seen through a sort proxy, a block selection, a
// hint with the whole text of a cell that does not fit, and widths fitted to the content.
class GridView : public QTableView {
    Q_OBJECT
public:
    GridView(GridTableModel* model, QWidget* parent = nullptr);

    GridTableModel* tableModel() const { return model_; }
    GridSortProxy* sortProxy() const { return proxy_; }

    // Fits every column to its caption and its widest cell. All rows are scanned, but only
    // the few texts that look widest are measured in the font, so a level of 100,000 rows
    // is fitted in a fraction of a second.
    void fitColumnWidths();
    // The selected block of cells as text for the clipboard: rows in the order shown,
    // cells separated by tabs, as spreadsheets paste them.
    QString selectedText() const;
    // The model's rows holding a selected cell, ascending; the current row when nothing is
    // selected; none when there is no current row either.
    std::vector<int> selectedSourceRows() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    GridTableModel* model_;
    GridSortProxy* proxy_;
};

} // namespace qelvano
