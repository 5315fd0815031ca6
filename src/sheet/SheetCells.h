#pragma once
#include "sheet/CellSink.h"
#include "sheet/StoredCell.h"
#include "sheet/Workbook.h"

#include <cstdint>
#include <vector>

namespace qelvano::sheet {

// The one cell model behind both formats: the cells of a worksheet that hold a value,
// sorted by row and column, and the used range, which also counts cells that only carry
// formatting. Those are not stored: the reader needs nothing of them but their place.
class SheetCells final : public Worksheet, public CellSink {
public:
    SheetCells(QString name, std::int64_t maxCells);

    void setCell(int row, int column, Cell cell) override;
    void markFormatted(int row, int column) override;
    void reserve(int, std::size_t cells) override { entries_.reserve(cells); }
    // Call once after the last cell; builds the row index.
    void finish();

    QString name() const override { return name_; }
    UsedRange usedRange() const override { return range_; }
    const Cell& cell(int column, int row) const override;

    std::size_t storedCellCount() const { return entries_.size(); }
    // The cells holding a value, in row and column order once finished.
    const std::vector<StoredCell>& storedCells() const { return entries_; }

private:
    void extendRange(int row, int column);

    QString name_;
    std::int64_t maxCells_;
    std::vector<StoredCell> entries_;
    bool inOrder_ = true;
    UsedRange range_;
    // entries_ of row (firstIndexedRow_ + i) are [rowStarts_[i], rowStarts_[i + 1]).
    int firstIndexedRow_ = 0;
    std::vector<std::uint32_t> rowStarts_;
};

} // namespace qelvano::sheet
