#include "app/CatalogueModel.h"

namespace qelvano {

int CatalogueModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int CatalogueModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kCatalogueColumnCount;
}

QVariant CatalogueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kCatalogueColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return CatalogueColumnCaption(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
    return {};
}

QString CatalogueModel::displayText(int row, int column) const
{
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= kCatalogueColumnCount)
        return {};
    return rows_[std::size_t(row)][std::size_t(column)];
}

Qt::Alignment CatalogueModel::cellAlignment(int) const
{
    return Qt::AlignLeft;
}

void CatalogueModel::setRows(std::vector<CatalogueRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

} // namespace qelvano
