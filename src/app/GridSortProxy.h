#pragma once
#include <QCollator>
#include <QCollatorSortKey>
#include <QSortFilterProxyModel>
#include <optional>
#include <vector>

namespace qelvano {

class GridTableModel;

// Re-sorts a grid level on screen when its column header is clicked; the model's own
// order (the order of Lines, which the commands use) never changes. Cells that read as
// numbers sort by value and before texts; texts sort in Chinese order (pinyin). The sort
// keys of a column are worked out once per sort, so a 100,000-row level sorts in well
// under a second.
class GridSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridSortProxy(QObject* parent = nullptr);
    void setSourceModel(QAbstractItemModel* model) override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    struct Key {
        int rank = 0; // 0 empty, 1 number, 2 text
        double number = 0;
        std::optional<QCollatorSortKey> text;
    };
    void invalidateKeys() { keyColumn_ = -1; keys_.clear(); }
    void buildKeys(int column) const;

    QCollator collator_;
    mutable int keyColumn_ = -1;
    mutable std::vector<Key> keys_;
};

} // namespace qelvano
