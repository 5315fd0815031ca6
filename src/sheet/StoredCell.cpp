/*
 * Helpers for cells kept with their places: a shared empty Cell for places with none, a sort that
 * orders cells and drops duplicates, and a lookup within one row's ordered cells.
 */
#include "sheet/StoredCell.h"

#include <algorithm>

namespace qelvano::sheet {

const Cell& EmptyCell()
{
    static const Cell empty;
    return empty;
}

void SortStoredCells(std::vector<StoredCell>& cells)
{
    // A stable sort keeps cells at one place in the order they were stored, so the loop below ends
    // with the last one.
    std::stable_sort(cells.begin(), cells.end(), [](const StoredCell& a, const StoredCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    std::vector<StoredCell> unique;
    unique.reserve(cells.size());
    for (StoredCell& c : cells) {
        if (!unique.empty() && unique.back().row == c.row && unique.back().column == c.column)
            unique.back() = std::move(c);
        else
            unique.push_back(std::move(c));
    }
    cells = std::move(unique);
}

const Cell& FindInRow(const StoredCell* begin, const StoredCell* end, int column)
{
    if (begin == end)
        return EmptyCell();
    // Rows are mostly filled from their first cell on without gaps: try that first.
    const long long offset = static_cast<long long>(column) - begin->column;
    // For example, a row starting at column 2 looking up column 5 tries begin[3] first, and only
    // searches when that cell is not column 5.
    if (offset >= 0 && offset < end - begin && begin[offset].column == column)
        return begin[offset].cell;
    const StoredCell* it =
        std::lower_bound(begin, end, column, [](const StoredCell& e, int c) { return e.column < c; });
    return it != end && it->column == column ? it->cell : EmptyCell();
}

} // namespace qelvano::sheet
