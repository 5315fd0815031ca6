#pragma once
// Shared by the fuzz targets: looks at what a load produced the way the import does,
// within bounds so that a huge used range does not turn into a slow input.
#include "platform/UserError.h"
#include "sheet/Workbook.h"

#include <algorithm>

namespace qelvano::sheet::fuzzing {

inline void VisitWorksheet(const Worksheet& sheet)
{
    const UsedRange range = sheet.usedRange();
    if (range.isEmpty())
        return;
    volatile double sink = 0;
    const int lastRow = std::min(range.lastRow, range.firstRow + 300);
    const int lastColumn = std::min(range.lastColumn, range.firstColumn + 40);
    for (int row = range.firstRow; row <= lastRow; ++row)
        for (int column = range.firstColumn; column <= lastColumn; ++column) {
            const Cell& cell = sheet.cell(column, row);
            sink = sink + cell.number + cell.text.size() + static_cast<int>(cell.kind);
        }
    sink = sink + sheet.cell(range.lastColumn, range.lastRow).number + sheet.cell(-1, -1).number;
}

inline void VisitWorkbook(const Workbook& workbook)
{
    for (int i = 0; i < workbook.worksheetCount(); ++i) {
        try {
            VisitWorksheet(workbook.worksheet(i));
        } catch (const UserError&) {
        }
    }
}

} // namespace qelvano::sheet::fuzzing
