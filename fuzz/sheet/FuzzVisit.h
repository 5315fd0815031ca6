#pragma once
// Shared by the fuzz targets: looks at what a load produced the way the import does,
// within bounds so that a huge used range does not turn into a slow input.
#include "platform/UserError.h"
#include "sheet/RowSlices.h"
#include "sheet/Workbook.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace qelvano::sheet::fuzzing {

// QELVANO_FUZZ_THREADED=1 (run_fuzzers.sh --threaded): every part over a few hundred bytes
// is read in slices of 16 to 271 bytes in a second thread, the size following the input's
// so that the cuts fall elsewhere from one input to the next. Otherwise the parts are read
// as the program reads them, which takes small inputs through in one thread.
inline void ChooseSlices(std::size_t inputSize)
{
    static const bool threaded = [] {
        const char* mode = std::getenv("QELVANO_FUZZ_THREADED");
        return mode && *mode && *mode != '0';
    }();
    if (threaded)
        SetDefaultRowSliceBytes(16 + inputSize % 256);
}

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
