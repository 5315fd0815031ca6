#include "sheet/Workbook.h"

namespace qelvano::sheet {

namespace {

class WorksheetRow final : public RowCells {
public:
    WorksheetRow(const Worksheet& sheet, int row) : sheet_(sheet), row_(row) {}
    const Cell& cell(int column) const override { return sheet_.cell(column, row_); }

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
