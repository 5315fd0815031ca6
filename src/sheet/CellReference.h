#pragma once
#include <string>
#include <string_view>

namespace qelvano::sheet {

// An A1-style cell reference ("B7", "XFD1048576") as 0-based row and column. Throws
// UserError: Damaged when malformed, OutOfRange past Excel's grid.
struct CellPosition {
    int row;
    int column;
};
CellPosition ParseCellReference(std::string_view reference);

// The A1-style reference of a 0-based place ("A1" for 0, 0).
std::string FormatCellReference(int row, int column);

// A 1-based row number attribute ("7") as a 0-based row, with the same failures.
int ParseRowNumber(std::string_view number);

} // namespace qelvano::sheet
