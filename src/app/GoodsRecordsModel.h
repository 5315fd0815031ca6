#pragma once
#include "app/GridTableModel.h"
#include "goods/GoodsRecord.h"

#include <vector>

namespace qelvano {

// The goods dialog's table: one row per goods read, 17 columns under the catalogue's
// captions; an absent field shows as an empty cell.
class GoodsRecordsModel : public GridTableModel {
    Q_OBJECT
public:
    using GridTableModel::GridTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QString displayText(int row, int column) const override;

    void setRecords(std::vector<GoodsRecord> records);
    // One goods changed in place: the view keeps its order and selection.
    void replaceRecord(int row, GoodsRecord record);

protected:
    Qt::Alignment cellAlignment(int column) const override;

private:
    std::vector<GoodsRecord> records_;
};

} // namespace qelvano
