#pragma once
#include <QString>
#include <memory>
#include <vector>

namespace qelvano::sheet {

// What a cell holds, as the workbook stores it. Formulas are never recalculated: a
// formula cell reports the result stored with it.
enum class CellKind {
    Empty, // no cell, or a cell that only carries formatting
    Boolean,
    Error,
    Text,
    Number,
    FormulaNumber,
    FormulaText,
    FormulaBoolean,
    FormulaError,
};

// 0-based bounds of the smallest rectangle holding every cell the sheet stores,
// formatted empty cells included. Empty when lastRow < firstRow.
struct UsedRange {
    int firstRow = 0;
    int lastRow = -1;
    int firstColumn = 0;
    int lastColumn = -1;
    bool isEmpty() const { return lastRow < firstRow || lastColumn < firstColumn; }
};

struct Cell {
    CellKind kind = CellKind::Empty;
    QString text;      // Text and FormulaText; for other kinds the displayed value, if any
    double number = 0; // Number and FormulaNumber; 1/0 for booleans
};

class Worksheet {
public:
    virtual ~Worksheet() = default;
    virtual QString name() const = 0;
    virtual UsedRange usedRange() const = 0;
    // The cell at (column, row), 0-based; an Empty cell outside the stored cells.
    virtual const Cell& cell(int column, int row) const = 0;
};

// A loaded workbook. The format is told by the file name's extension in any letter
// case: ".xls" and ".xlm" are Excel 97-2003 (BIFF8), every other name Excel 2007+.
class Workbook {
public:
    virtual ~Workbook() = default;
    // Worksheets in workbook order; chart sheets and macro sheets are left out.
    virtual int worksheetCount() const = 0;
    virtual const Worksheet& worksheet(int index) const = 0;

    // Opens the file read-only and shared. Throws qelvano::UserError with a message a
    // user understands when the file is missing, locked, encrypted or not a workbook.
    static std::unique_ptr<Workbook> Load(const QString& path);
};

} // namespace qelvano::sheet
