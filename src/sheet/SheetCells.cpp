#include "sheet/SheetCells.h"

#include "sheet/LoadFailure.h"
#include "sheet/LoadLimits.h"

#include <algorithm>

namespace qelvano::sheet {

SheetCells::SheetCells(QString name, std::int64_t maxCells)
    : name_(std::move(name)), maxCells_(maxCells)
{
}

void SheetCells::extendRange(int row, int column)
{
    CheckGridPosition(row, column);
    if (range_.isEmpty()) {
        range_ = {row, row, column, column};
        return;
    }
    range_.firstRow = std::min(range_.firstRow, row);
    range_.lastRow = std::max(range_.lastRow, row);
    range_.firstColumn = std::min(range_.firstColumn, column);
    range_.lastColumn = std::max(range_.lastColumn, column);
}

void SheetCells::setCell(int row, int column, Cell cell)
{
    extendRange(row, column);
    if (static_cast<std::int64_t>(entries_.size()) >= maxCells_)
        Fail(LoadFailure::TooMuchData);
    if (!entries_.empty()) {
        const StoredCell& last = entries_.back();
        if (row < last.row || (row == last.row && column <= last.column))
            inOrder_ = false;
    }
    entries_.push_back({row, column, std::move(cell)});
}

void SheetCells::markFormatted(int row, int column)
{
    extendRange(row, column);
    if (formattedRows_.empty() || formattedRows_.back() != row)
        formattedRows_.push_back(row);
}

void SheetCells::finish()
{
    if (!inOrder_) {
        // Writers store cells row by row; anything else is put in order here.
        SortStoredCells(entries_);
        inOrder_ = true;
    }
    // The reservation from the sheet's dimension is close to the cells stored (a sales list
    // leaves a few columns empty); copying every cell to return that little costs more
    // than it saves. Far too much room, from a wrong hint, is given back.
    if (entries_.capacity() > 2 * entries_.size())
        entries_.shrink_to_fit();
    std::sort(formattedRows_.begin(), formattedRows_.end());
    formattedRows_.erase(std::unique(formattedRows_.begin(), formattedRows_.end()), formattedRows_.end());
    rows_.clear();
    rowStarts_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (i == 0 || entries_[i].row != entries_[i - 1].row) {
            rows_.push_back(entries_[i].row);
            rowStarts_.push_back(static_cast<std::uint32_t>(i));
        }
    rowStarts_.push_back(static_cast<std::uint32_t>(entries_.size()));
}

namespace {

// The stored cells of one row, as a visitor sees them.
class StoredRow final : public RowCells {
public:
    StoredRow(const StoredCell* begin, const StoredCell* end) : begin_(begin), end_(end) {}
    const Cell& cell(int column) const override { return FindInRow(begin_, end_, column); }
    void forEachCell(const std::function<void(int, const Cell&)>& visit) const override
    {
        for (const StoredCell* p = begin_; p != end_; ++p)
            visit(p->column, p->cell);
    }

private:
    const StoredCell* begin_;
    const StoredCell* end_;
};

} // namespace

void SheetCells::visitRows(RowVisitor& visitor) const
{
    if (range_.isEmpty())
        return;
    // The rows with values and the rows with formatting only, merged in order.
    std::size_t visits = rows_.size();
    for (std::size_t v = 0, f = 0; f < formattedRows_.size(); ++f) {
        while (v < rows_.size() && rows_[v] < formattedRows_[f])
            ++v;
        if (v == rows_.size() || rows_[v] != formattedRows_[f])
            ++visits;
    }
    visitor.expectRows(static_cast<int>(visits));
    const StoredCell* cells = entries_.data();
    std::size_t v = 0, f = 0;
    while (v < rows_.size() || f < formattedRows_.size()) {
        const bool valueRow = v < rows_.size() && (f == formattedRows_.size() || rows_[v] <= formattedRows_[f]);
        const int row = valueRow ? rows_[v] : formattedRows_[f];
        if (f < formattedRows_.size() && formattedRows_[f] == row)
            ++f;
        const StoredRow stored = valueRow ? StoredRow(cells + rowStarts_[v], cells + rowStarts_[v + 1])
                                          : StoredRow(cells, cells);
        if (valueRow)
            ++v;
        if (!visitor.visitRow(row, stored))
            return;
    }
}

const Cell& SheetCells::cell(int column, int row) const
{
    if (rows_.empty())
        return EmptyCell();
    // Rows mostly follow one another without gaps: try the row's place at that pace first.
    const long long guess = static_cast<long long>(row) - rows_.front();
    std::size_t r;
    if (guess >= 0 && guess < static_cast<long long>(rows_.size()) && rows_[static_cast<std::size_t>(guess)] == row) {
        r = static_cast<std::size_t>(guess);
    } else {
        const auto it = std::lower_bound(rows_.begin(), rows_.end(), row);
        if (it == rows_.end() || *it != row)
            return EmptyCell();
        r = static_cast<std::size_t>(it - rows_.begin());
    }
    const StoredCell* cells = entries_.data();
    return FindInRow(cells + rowStarts_[r], cells + rowStarts_[r + 1], column);
}

} // namespace qelvano::sheet
