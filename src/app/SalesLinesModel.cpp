#include "app/SalesLinesModel.h"

#include "invoice/SalesList.h"

#include <QColor>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace qelvano {

SalesLinesModel::SalesLinesModel(const SalesList& list, QObject* parent) : GridTableModel(parent), list_(list) {}

int SalesLinesModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return holding() ? heldRowCount_ : list_.LineCount();
}

int SalesLinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount + (invoiceNumbers_ ? 1 : 0);
}

QVariant SalesLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (section == kInvoiceColumn) {
        if (role == Qt::DisplayRole)
            return u"发票"_s;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
        return {};
    }
    if (role == Qt::DisplayRole) {
        if (section == UnitPrice)
            return UnitPriceCaption(list_.PricesIncludeTax);
        if (section == Amount)
            return AmountCaption(list_.PricesIncludeTax);
        return ColumnCaption(section);
    }
    if (role == Qt::TextAlignmentRole) {
        // Every caption is centred except those of 序号, 规格型号, 优惠政策说明 and the deduction.
        bool centred = section != LineNo && section != SpecModel && section != PolicyNote && section != DeductionAmount;
        return QVariant::fromValue((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

QString MoneyDisplayText(long long tenThousandths)
{
    // Half away from zero to cents; the sign follows the value itself.
    unsigned long long magnitude = tenThousandths < 0 ? 0ULL - (unsigned long long)tenThousandths
                                                      : (unsigned long long)tenThousandths;
    unsigned long long cents = (magnitude + 50) / 100;
    QString text = QString::number(cents / 100) + u'.' + QString::number(cents % 100).rightJustified(2, u'0');
    return tenThousandths < 0 ? u'-' + text : text;
}

QString SalesLinesModel::displayText(int row, int column) const
{
    if (row < 0 || row >= list_.LineCount())
        return {};
    if (column == kInvoiceColumn)
        return invoiceNumbers_ && std::size_t(row) < invoiceNumbers_->size() ? (*invoiceNumbers_)[std::size_t(row)]
                                                                                : QString();
    if (column == Amount) {
        const FieldValue& v = list_.GetValue(row, column);
        if (const Money* m = std::get_if<Money>(&v))
            return MoneyDisplayText(m->tenThousandths);
    }
    if (column >= 0 && column < kColumnCount && KindOfColumn(column) == FieldKind::Text) {
        const FieldValue& v = list_.GetValue(row, column);
        if (const QString* s = std::get_if<QString>(&v))
            return *s;
    }
    return list_.GetText(row, column);
}

QVariant SalesLinesModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::BackgroundRole && role != Qt::ForegroundRole && role != Qt::ToolTipRole)
        return GridTableModel::data(index, role);
    if (badCells_.isEmpty() || !index.isValid())
        return {};
    const auto found = badCells_.constFind({index.row(), index.column()});
    if (found == badCells_.constEnd() || std::size_t(*found) >= list_.BadCells.size())
        return {};
    switch (role) {
    case Qt::BackgroundRole:
        return QColor(0xFF, 0xC7, 0xCE);
    case Qt::ForegroundRole:
        return QColor(0x9C, 0x00, 0x06);
    default: {
        const BadCell& cell = list_.BadCells[std::size_t(*found)];
        return QString(cell.message + u"\n单元格："_s + cell.CellReference());
    }
    }
}

void SalesLinesModel::takeBadCells()
{
    badCells_.clear();
    for (std::size_t i = 0; i < list_.BadCells.size(); ++i)
        badCells_.insert({list_.BadCells[i].line, list_.BadCells[i].field}, qsizetype(i));
}

Qt::Alignment SalesLinesModel::cellAlignment(int column) const
{
    switch (column) {
    case LineNo:
    case Quantity:
    case UnitPrice:
    case Amount:
        return Qt::AlignRight;
    case Unit:
    case TaxRate:
    case TaxClassCode:
    case OwnCode:
    case kInvoiceColumn:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

void SalesLinesModel::hold()
{
    if (holdDepth_++ == 0)
        heldRowCount_ = list_.LineCount();
}

void SalesLinesModel::release(bool rowsReplaced)
{
    if (holdDepth_ == 0 || --holdDepth_ > 0)
        return;
    takeBadCells();
    if (rowsReplaced || heldRowCount_ != list_.LineCount()) {
        beginResetModel();
        endResetModel();
    } else if (list_.LineCount() > 0) {
        emit dataChanged(index(0, 0), index(list_.LineCount() - 1, columnCount() - 1), {Qt::DisplayRole});
    }
}

void SalesLinesModel::setInvoiceNumbers(std::optional<std::vector<QString>> numbers)
{
    beginResetModel();
    invoiceNumbers_ = std::move(numbers);
    endResetModel();
}

void SalesLinesModel::captionsChanged()
{
    emit headerDataChanged(Qt::Horizontal, UnitPrice, Amount);
}

} // namespace qelvano
