#pragma once
#include "sheet/CellSink.h"
#include "sheet/StoredCell.h"

#include <cstdint>
#include <vector>

namespace qelvano::sheet {

// Thrown by RowStream when a row is stored after a later one: the sheet must then be
// read whole and put in order (SheetCells) before its rows can be visited.
struct RowsOutOfOrder {};

// A visitor that keeps the cells it is given: RowStream hands such a visitor each row's
// cells to move from, rather than a view of them to copy.
class RowTaker {
public:
    virtual ~RowTaker() = default;
    // As RowVisitor::visitRow; `cells` (in column order) may be moved from.
    virtual bool takeRow(int row, std::vector<StoredCell>& cells) = 0;
};

// Hands the cells a worksheet reader decodes to a RowVisitor, one row at a time, keeping
// only the row being read. Applies the checks SheetCells applies (grid, cell limit), so
// that a file fails the same way read either way.
class RowStream final : public CellSink {
public:
    RowStream(RowVisitor& visitor, std::int64_t maxCells);

    void setCell(int row, int column, Cell cell) override;
    void markFormatted(int row, int column) override;
    void reserve(int rows, std::size_t) override { visitor_.expectRows(rows); }
    // Visits the last row; call once after the last cell.
    void finish();

private:
    class Row final : public RowCells {
    public:
        const Cell& cell(int column) const override
        {
            return FindInRow(cells.data(), cells.data() + cells.size(), column);
        }
        void forEachCell(const std::function<void(int, const Cell&)>& visit) const override
        {
            for (const StoredCell& stored : cells)
                visit(stored.column, stored.cell);
        }
        std::vector<StoredCell> cells;
        bool inOrder = true;
    };

    void enterRow(int row);
    void visitRow();

    RowVisitor& visitor_;
    RowTaker* taker_; // the visitor, when it keeps cells
    std::int64_t maxCells_;
    std::int64_t cellCount_ = 0;
    int row_ = -1;       // the row being read; -1 before the first
    bool wanted_ = true; // whether the visitor wants further rows
    Row cells_;
};

} // namespace qelvano::sheet
