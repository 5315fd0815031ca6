/*
 * Converts between A1-style references and 0-based positions. ParseCellReference reads the
 * letters, in any case, as a base-26 number with no zero digit and hands the rest to
 * RowFromDigits, which ParseRowNumber also uses. FormatCellReference builds the letters the other
 * way round.
 */
#include "sheet/CellReference.h"

#include "sheet/LoadFailure.h"
#include "sheet/LoadLimits.h"

namespace qelvano::sheet {

namespace {

// Digits of a 1-based row; stops counting once past the grid, so it cannot overflow.
int RowFromDigits(std::string_view digits)
{
    if (digits.empty())
        Fail(LoadFailure::Damaged);
    long long row = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            Fail(LoadFailure::Damaged);
        row = row * 10 + (c - '0');
        // The check after each digit keeps the value at most kMaxRows, so a long run of digits
        // fails early.
        if (row > LoadLimits::kMaxRows)
            Fail(LoadFailure::OutOfRange);
    }
    if (row == 0)
        Fail(LoadFailure::OutOfRange);
    return static_cast<int>(row - 1);
}

} // namespace

CellPosition ParseCellReference(std::string_view reference)
{
    std::size_t i = 0;
    long long column = 0;
    for (; i < reference.size(); ++i) {
        char c = reference[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            break;
        // For example, "AB" gives 1, then 1 * 26 + 2 = 28, so column 27.
        column = column * 26 + (c - 'A' + 1);
        if (column > LoadLimits::kMaxColumns)
            Fail(LoadFailure::OutOfRange);
    }
    // A reference with no letters, such as "7", is malformed.
    if (column == 0)
        Fail(LoadFailure::Damaged);
    return {RowFromDigits(reference.substr(i)), static_cast<int>(column - 1)};
}

int ParseRowNumber(std::string_view number)
{
    return RowFromDigits(number);
}

std::string FormatCellReference(int row, int column)
{
    std::string letters;
    // For example, column 27 starts at c = 28, which gives 'B', then c = 1 gives 'A', so "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}

} // namespace qelvano::sheet
