#include "sheet/SheetCells.h"

#include "sheet/LoadFailure.h"
#include "sheet/LoadLimits.h"

#include <algorithm>

namespace qelvano::sheet {

namespace {
const Cell kEmptyCell;
}

SheetCells::SheetCells(QString name, std::int64_t maxCells)
    : name_(std::move(name)), maxCells_(maxCells)
{
}

void SheetCells::extendRange(int row, int column)
{
    if (row < 0 || row >= LoadLimits::kMaxRows || column < 0 || column >= LoadLimits::kMaxColumns)
        Fail(LoadFailure::OutOfRange);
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
        const Entry& last = entries_.back();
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
        // Writers store cells row by row; anything else (or a cell stored twice) is put in
        // order here, the later of two cells at one place winning as when Excel reads it.
        std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        std::vector<Entry> unique;
        unique.reserve(entries_.size());
        for (Entry& e : entries_) {
            if (!unique.empty() && unique.back().row == e.row && unique.back().column == e.column)
                unique.back() = std::move(e);
            else
                unique.push_back(std::move(e));
        }
        entries_ = std::move(unique);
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
        return kEmptyCell;
    const auto begin = entries_.begin() + rowStarts_[r];
    const auto end = entries_.begin() + rowStarts_[r + 1];
    if (begin == end)
        return kEmptyCell;
    // Rows are mostly filled from their first cell on without gaps: try that first.
    const long long offset = static_cast<long long>(column) - begin->column;
    if (offset >= 0 && offset < end - begin && begin[offset].column == column)
        return begin[offset].cell;
    const auto it = std::lower_bound(begin, end, column,
                                     [](const Entry& e, int c) { return e.column < c; });
    return it != end && it->column == column ? it->cell : kEmptyCell;
}

} // namespace qelvano::sheet
