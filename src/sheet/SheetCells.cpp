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
    rowStarts_.clear();
    if (entries_.empty())
        return;
    firstIndexedRow_ = entries_.front().row;
    const int rows = entries_.back().row - firstIndexedRow_ + 1;
    rowStarts_.assign(static_cast<std::size_t>(rows) + 1, 0);
    std::size_t i = 0;
    for (int r = 0; r < rows; ++r) {
        rowStarts_[r] = static_cast<std::uint32_t>(i);
        while (i < entries_.size() && entries_[i].row == firstIndexedRow_ + r)
            ++i;
    }
    rowStarts_[rows] = static_cast<std::uint32_t>(entries_.size());
}

const Cell& SheetCells::cell(int column, int row) const
{
    const long long r = static_cast<long long>(row) - firstIndexedRow_;
    if (r < 0 || r + 1 >= static_cast<long long>(rowStarts_.size()))
        return EmptyCell();
    const StoredCell* cells = entries_.data();
    return FindInRow(cells + rowStarts_[r], cells + rowStarts_[r + 1], column);
}

} // namespace qelvano::sheet
