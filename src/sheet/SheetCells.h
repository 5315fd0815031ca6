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
    // Once finished.
    void visitRows(RowVisitor& visitor) const override;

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
    // Rows that store a formatted empty cell, in the order met; sorted once finished.
    std::vector<int> formattedRows_;
    // The rows holding values, ascending, and where each one's cells start in entries_:
    // entries_ of row rows_[i] are [rowStarts_[i], rowStarts_[i + 1]). Only as many
    // entries as rows hold values, however far apart they lie.
    std::vector<int> rows_;
    std::vector<std::uint32_t> rowStarts_;
};

} // namespace qelvano::sheet
