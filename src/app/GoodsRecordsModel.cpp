#include "app/GoodsRecordsModel.h"

namespace qelvano {

int GoodsRecordsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(records_.size());
}

int GoodsRecordsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GoodsRecord::kFieldCount;
}

QVariant GoodsRecordsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= GoodsRecord::kFieldCount)
        return {};
    if (role == Qt::DisplayRole)
        return GoodsFieldCaption(section);
    return {};
}

QString GoodsRecordsModel::displayText(int row, int column) const
{
    if (row < 0 || row >= int(records_.size()) || column < 0 || column >= GoodsRecord::kFieldCount)
        return {};
    return records_[std::size_t(row)].text(GoodsRecord::Field(column));
}

Qt::Alignment GoodsRecordsModel::cellAlignment(int) const
{
    return Qt::AlignLeft;
}

void GoodsRecordsModel::setRecords(std::vector<GoodsRecord> records)
{
    beginResetModel();
    records_ = std::move(records);
    endResetModel();
}

void GoodsRecordsModel::replaceRecord(int row, GoodsRecord record)
{
    if (row < 0 || row >= int(records_.size()))
        return;
    records_[std::size_t(row)] = std::move(record);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

} // namespace qelvano
