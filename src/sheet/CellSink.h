#pragma once
#include "sheet/Workbook.h"

#include <cstddef>

namespace qelvano::sheet {

// Where a worksheet reader puts the cells it decodes: the cells kept for random access
// (SheetCells), or handed on row by row (RowStream).
class CellSink {
public:
    virtual ~CellSink() = default;
    // A cell that holds a value. A second cell at the same place replaces the first.
    // Throws UserError (OutOfRange, TooMuchData) past the grid or the cell limit.
    virtual void setCell(int row, int column, Cell cell) = 0;
    // A stored cell without a value (formatting only): it widens the used range.
    virtual void markFormatted(int row, int column) = 0;
    // A hint from the file of how many rows and cells are coming; the caller bounds it.
    virtual void reserve(int rows, std::size_t cells) { (void)rows, (void)cells; }
};

// Throws UserError (OutOfRange) for a place outside Excel's grid.
void CheckGridPosition(int row, int column);

} // namespace qelvano::sheet
