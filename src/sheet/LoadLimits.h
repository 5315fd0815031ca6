#pragma once
#include <cstdint>

namespace qelvano::sheet {

// Bounds that keep a hostile or broken file from costing unbounded time or memory. They
// lie far above any real sales list; tests lower them to reach them with small files.
struct LoadLimits {
    // Excel's own grid: 1,048,576 rows by 16,384 columns (XFD).
    static constexpr int kMaxRows = 1 << 20;
    static constexpr int kMaxColumns = 1 << 14;

    std::int64_t maxFileBytes = 512LL << 20;
    // Inflated size of a worksheet part, or size of the BIFF workbook stream.
    std::int64_t maxSheetBytes = 512LL << 20;
    // Inflated size of the shared strings part: its texts are all held in memory.
    std::int64_t maxSharedStringBytes = 96LL << 20;
    // Inflated size of the small parts: workbook, relationships.
    std::int64_t maxSmallPartBytes = 16LL << 20;
    // Cells holding a value in one worksheet (formatted empty cells are not held).
    std::int64_t maxCells = 5'000'000;
};

} // namespace qelvano::sheet
