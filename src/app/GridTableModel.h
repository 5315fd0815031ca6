#pragma once
#include <QAbstractTableModel>
#include <QString>

namespace qelvano {

// A read-only table shown in the main window's grid. The text of a cell is what the
// sort, the width fitting and the cut-off hint work on.
class GridTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    virtual QString displayText(int row, int column) const = 0;

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    virtual Qt::Alignment cellAlignment(int column) const = 0;
};

} // namespace qelvano
