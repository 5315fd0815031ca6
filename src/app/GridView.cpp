#include "app/GridView.h"

#include "app/GridSortProxy.h"
#include "app/GridTableModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <climits>
#include <vector>

namespace qelvano {
namespace {

int CellMargin(const QWidget* view)
{
    // The item view's text margin on both sides, the grid line, and a little air so a text
    // laid out at fractional positions is never cut by a pixel.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return 2 * margin + 1 + 4;
}

// Shows a cell's whole text as a hint only when the cell cuts it off, or the cell's own hint.
class CutOffHintDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // A cell with a hint of its own (a cell the import could not take) shows that.
        const QString hint = index.data(Qt::ToolTipRole).toString();
        if (!hint.isEmpty()) {
            QToolTip::showText(event->globalPos(), hint, view, option.rect);
            return true;
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        const int needed = option.fontMetrics.horizontalAdvance(text) + CellMargin(view);
        if (text.isEmpty() || needed <= option.rect.width()) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(event->globalPos(), text, view, option.rect);
        return true;
    }
};

// How wide a text looks without measuring it: East Asian characters count two.
int RoughWidth(const QString& text)
{
    int width = 0;
    for (QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

} // namespace

GridView::GridView(GridTableModel* model, QWidget* parent)
    : QTableView(parent), model_(model), proxy_(new GridSortProxy(this))
{
    model_->setParent(this);
    proxy_->setSourceModel(model_);
    setModel(proxy_);
    setItemDelegate(new CutOffHintDelegate(this));
    setEditTriggers(NoEditTriggers);
    // One stop for Tab: the arrow keys move within the grid, Tab leaves it.
    setTabKeyNavigation(false);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectItems);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(ScrollPerPixel);
    // Rows start in the model's order; a click on a caption sorts them.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setStretchLastSection(false);
}

QString GridView::selectedText() const
{
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty())
        return {};
    int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
    for (const QItemSelectionRange& range : selection) {
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
        left = std::min(left, range.left());
        right = std::max(right, range.right());
    }
    const bool block = selection.size() == 1;
    QString text;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            if (c > left)
                text += u'\t';
            const QModelIndex shown = model()->index(r, c);
            if (block || selectionModel()->isSelected(shown))
                text += model_->displayText(proxy_->mapToSource(shown).row(), c);
        }
        text += u'\n';
    }
    return text;
}

std::vector<int> GridView::selectedSourceRows() const
{
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.push_back(proxy_->mapToSource(model()->index(r, range.left())).row());
    if (rows.empty() && currentIndex().isValid())
        rows.push_back(proxy_->mapToSource(currentIndex()).row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove(rows.begin(), rows.end(), -1), rows.end());
    return rows;
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        QGuiApplication::clipboard()->setText(selectedText());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::fitColumnWidths()
{
    const int rows = model_->rowCount();
    const int columns = model_->columnCount();
    constexpr std::size_t kCandidates = 16;
    const QFontMetrics metrics = fontMetrics();
    for (int c = 0; c < columns; ++c) {
        // Keep the texts that look widest; measure only those.
        std::vector<std::pair<int, QString>> widest;
        int smallestKept = -1;
        for (int r = 0; r < rows; ++r) {
            QString text = model_->displayText(r, c);
            const int rough = text.size() * 2 < smallestKept ? -1 : RoughWidth(text);
            if (rough <= smallestKept || rough == 0)
                continue;
            if (std::any_of(widest.begin(), widest.end(), [&](const auto& w) { return w.second == text; }))
                continue;
            widest.emplace_back(rough, std::move(text));
            if (widest.size() > kCandidates) {
                auto smallest = std::min_element(widest.begin(), widest.end(),
                                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                widest.erase(smallest);
                smallestKept = std::min_element(widest.begin(), widest.end(), [](const auto& a, const auto& b) {
                                   return a.first < b.first;
                               })->first;
            }
        }
        int width = horizontalHeader()->sectionSizeHint(c);
        for (const auto& w : widest)
            width = std::max(width, metrics.horizontalAdvance(w.second) + CellMargin(this));
        setColumnWidth(c, width);
    }
}

} // namespace qelvano
