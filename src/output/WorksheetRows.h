#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <functional>

namespace qelvano {

// Takes the cells of one new row: the column (0 for A) and its text, columns ascending.
// An empty text makes no cell.
using AddCell = std::function<void(int column, QStringView text)>;

// A worksheet part of an .xlsx package (SpreadsheetML) with `rowCount` rows inserted after
// row `afterRow` (1-based), the k-th filled by `fill(k, add)`. Every cell is an inline
// string, so that it is text whatever it holds, in the style its column gives new cells
// (its <col> style), as typing into the sheet would; the dimension is set to the range the
// cells take, from A1. Everything else in the part is kept:
// it is read and written by an XML parser, so the same document comes out, though entities
// may be spelled differently. Throws UserError when the part is not a worksheet or already
// holds rows below `afterRow`.
QByteArray InsertWorksheetRows(QByteArrayView part, int afterRow, int rowCount,
                               const std::function<void(int row, const AddCell& add)>& fill);

} // namespace qelvano
