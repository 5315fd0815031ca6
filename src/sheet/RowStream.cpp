/*
 * Passes the cells a worksheet reader decodes to the visitor one row at a time. setCell and
 * markFormatted check the place, and enterRow visits the finished row when a later row begins. A
 * lower row throws RowsOutOfOrder, and finish visits the last row. Once the visitor returns false,
 * cells are no longer kept, but row order and the cell limit are still checked.
 */
#include "sheet/RowStream.h"

#include "sheet/LoadFailure.h"

namespace qelvano::sheet {

RowStream::RowStream(RowVisitor& visitor, std::int64_t maxCells)
    : visitor_(visitor), taker_(dynamic_cast<RowTaker*>(&visitor)), maxCells_(maxCells)
{
    cells_.cells.reserve(64);
}

void RowStream::setCell(int row, int column, Cell cell)
{
    CheckGridPosition(row, column);
    // The count rises before anything else, so with maxCells 3 the fourth cell fails, even after
    // the visitor is done.
    if (cellCount_++ >= maxCells_)
        Fail(LoadFailure::TooMuchData);
    enterRow(row);
    if (!wanted_)
        return; // the visitor is done; only the order of the rows is still watched
    std::vector<StoredCell>& cells = cells_.cells;
    // A column at or before the last one marks the row for sorting, which also keeps the later of
    // two cells at one column.
    if (!cells.empty() && column <= cells.back().column)
        cells_.inOrder = false;
    cells.push_back({row, column, std::move(cell)});
}

void RowStream::markFormatted(int row, int column)
{
    CheckGridPosition(row, column);
    enterRow(row);
}

void RowStream::finish()
{
    visitRow();
    // Resetting to -1 makes a second finish visit nothing.
    row_ = -1;
}

void RowStream::enterRow(int row)
{
    if (row == row_)
        return;
    if (row < row_)
        throw RowsOutOfOrder{};
    visitRow();
    row_ = row;
}

void RowStream::visitRow()
{
    if (row_ < 0)
        return;
    if (wanted_) {
        if (!cells_.inOrder)
            SortStoredCells(cells_.cells);
        wanted_ = taker_ ? taker_->takeRow(row_, cells_.cells) : visitor_.visitRow(row_, cells_);
    }
    cells_.cells.clear();
    cells_.inOrder = true;
}

} // namespace qelvano::sheet
