#pragma once
#include "app/GridTableModel.h"
#include "goods/CatalogueListing.h"

#include <vector>

namespace qelvano {

// The grid level "自定义商品信息": the catalogue as the last listing gave it.
class CatalogueModel : public GridTableModel {
    Q_OBJECT
public:
    using GridTableModel::GridTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QString displayText(int row, int column) const override;

    void setRows(std::vector<CatalogueRow> rows);
    const std::vector<CatalogueRow>& rows() const { return rows_; }

protected:
    Qt::Alignment cellAlignment(int column) const override;

private:
    std::vector<CatalogueRow> rows_;
};

} // namespace qelvano
