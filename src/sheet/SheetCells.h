#pragma once
#include "sheet/Workbook.h"

#include <cstdint>
#include <vector>

namespace qelvano::sheet {

// The one cell model behind both formats: the cells of a worksheet that hold a value,
// sorted by row and column, and the used range, which also counts cells that only carry
// formatting. Those are not stored: the reader needs nothing of them but their place.
class SheetCells final : public Worksheet {
public:
    SheetCells(QString name, std::int64_t maxCells);

    // Adds a cell that holds a value. A second cell at the same place replaces the first.
    // Throws UserError (OutOfRange, TooMuchData) past the grid or the cell limit.
    void setCell(int row, int column, Cell cell);
    // A stored cell without a value (formatting only): widens the used range.
    void markFormatted(int row, int column);
    // A hint from the file of how many cells are coming; the caller bounds it.
    void reserve(std::size_t cells) { entries_.reserve(cells); }
    // Call once after the last cell; builds the row index.
    void finish();

    QString name() const override { return name_; }
    UsedRange usedRange() const override { return range_; }
    const Cell& cell(int column, int row) const override;

    std::size_t storedCellCount() const { return entries_.size(); }

private:
    struct Entry {
        int row;
        int column;
        Cell cell;
    };

    void extendRange(int row, int column);

    QString name_;
    std::int64_t maxCells_;
    std::vector<Entry> entries_;
    bool inOrder_ = true;
    UsedRange range_;
    // entries_ of row (firstIndexedRow_ + i) are [rowStarts_[i], rowStarts_[i + 1]).
    int firstIndexedRow_ = 0;
    std::vector<std::uint32_t> rowStarts_;
};

} // namespace qelvano::sheet
