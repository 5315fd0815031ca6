#pragma once
#include <QString>

namespace qelvano {

// A workbook cell the import could not take. Its message was shown while importing; the
// place lets the window mark the cell and name it as Excel does ("F4").
struct BadCell {
    int line = 0;        // the line of the SalesList the cell's row became
    int field = 0;       // the line's field the cell was meant for
    int sheetRow = 0;    // 0-based row of the sheet
    int sheetColumn = 0; // 0-based column of the sheet, A = 0
    QString message;     // as shown: "第…行第…列数据格式错误…"
    // The amount or the rate: the totals were summed with 0 in its place.
    bool leftOutOfTotals = false;

    // The A1-style reference of the cell ("F4").
    QString CellReference() const;
};

} // namespace qelvano
