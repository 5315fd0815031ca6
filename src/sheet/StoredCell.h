#pragma once
#include "sheet/Workbook.h"

#include <vector>

namespace qelvano::sheet {

// A cell with its place, as the readers keep them: in row and column order.
struct StoredCell {
    int row;
    int column;
    Cell cell;
};

// The cell of a place where none is stored.
const Cell& EmptyCell();

// Puts cells stored out of order (or a cell stored twice) in row and column order, the
// later of two cells at one place winning as when Excel reads it.
void SortStoredCells(std::vector<StoredCell>& cells);

// The cell at `column` among [begin, end), the cells of one row in column order; an
// Empty cell when none is stored there.
const Cell& FindInRow(const StoredCell* begin, const StoredCell* end, int column);

} // namespace qelvano::sheet
