#include "app/GridSortProxy.h"

#include "app/GridTableModel.h"
#include "invoice/NumberText.h"

#include <QLocale>

namespace qelvano {

GridSortProxy::GridSortProxy(QObject* parent)
    : QSortFilterProxyModel(parent), collator_(QLocale(QLocale::Chinese, QLocale::China))
{
    collator_.setNumericMode(true);
}

void GridSortProxy::setSourceModel(QAbstractItemModel* model)
{
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    invalidateKeys();
    // Drop the keys before the base class re-sorts on the model's change.
    if (model) {
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { invalidateKeys(); });
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { invalidateKeys(); },
                Qt::DirectConnection);
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { invalidateKeys(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { invalidateKeys(); });
    }
    QSortFilterProxyModel::setSourceModel(model);
}

void GridSortProxy::buildKeys(int column) const
{
    auto* model = qobject_cast<const GridTableModel*>(sourceModel());
    const int rows = sourceModel()->rowCount();
    keys_.assign(std::size_t(rows), Key{});
    for (int r = 0; r < rows; ++r) {
        const QString text = model ? model->displayText(r, column)
                                   : sourceModel()->index(r, column).data().toString();
        Key& key = keys_[std::size_t(r)];
        const QString trimmed = TrimControl(text);
        if (trimmed.isEmpty())
            continue;
        if (auto number = ParseDecimal(trimmed)) {
            key.rank = 1;
            key.number = *number;
        } else {
            key.rank = 2;
            key.text = collator_.sortKey(trimmed);
        }
    }
    keyColumn_ = column;
}

bool GridSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const int column = left.column();
    if (keyColumn_ != column || keys_.size() != std::size_t(sourceModel()->rowCount()))
        buildKeys(column);
    const Key& a = keys_[std::size_t(left.row())];
    const Key& b = keys_[std::size_t(right.row())];
    if (a.rank != b.rank)
        return a.rank < b.rank;
    if (a.rank == 1)
        return a.number < b.number;
    if (a.rank == 2)
        return a.text->compare(*b.text) < 0;
    return false;
}

} // namespace qelvano
