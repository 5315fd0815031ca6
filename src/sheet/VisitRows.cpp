#include "sheet/Workbook.h"

namespace qelvano::sheet {

namespace {

class WorksheetRow final : public RowCells {
public:
    WorksheetRow(const Worksheet& sheet, int row) : sheet_(sheet), row_(row) {}
    const Cell& cell(int column) const override { return sheet_.cell(column, row_); }
    void forEachCell(const std::function<void(int, const Cell&)>& visit) const override
    {
        const UsedRange range = sheet_.usedRange();
        for (int column = range.firstColumn; column <= range.lastColumn; ++column)
            if (const Cell& c = sheet_.cell(column, row_); c.kind != CellKind::Empty)
                visit(column, c);
    }

private:
    const Worksheet& sheet_;
    int row_;
};

} // namespace

void VisitRows(const Worksheet& sheet, RowVisitor& visitor)
{
    const UsedRange range = sheet.usedRange();
    if (range.isEmpty())
        return;
    visitor.expectRows(range.lastRow - range.firstRow + 1);
    for (int row = range.firstRow; row <= range.lastRow; ++row)
        if (!visitor.visitRow(row, WorksheetRow(sheet, row)))
            return;
}

} // namespace qelvano::sheet
