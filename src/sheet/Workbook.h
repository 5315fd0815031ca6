#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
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
    // As VisitRows below.
    virtual void visitRows(class RowVisitor& visitor) const = 0;
};

// The cells of one row, as a RowVisitor sees them.
class RowCells {
public:
    virtual ~RowCells() = default;
    // The cell in this row at `column`, 0-based; an Empty cell where none is stored.
    virtual const Cell& cell(int column) const = 0;
    // Calls `visit` for each cell of the row that holds a value, in column order.
    virtual void forEachCell(const std::function<void(int column, const Cell& cell)>& visit) const = 0;
};

// Visits the rows of a worksheet in order without keeping its cells: a long sheet is read
// at the pace of its file, in the memory of one row.
class RowVisitor {
public:
    virtual ~RowVisitor() = default;
    // Rows in ascending order, from the used range's first row to its last; a row that
    // stores no cell may be left out. Return false when no further row is needed: the
    // rest of the sheet is still read (a damaged or disordered part is found) but not
    // visited.
    virtual bool visitRow(int row, const RowCells& cells) = 0;
    // How many rows the sheet says it spans (its dimension), before the first row: a hint
    // for making room, bounded by the file's size but possibly wrong, and not always given.
    virtual void expectRows(int rows) { (void)rows; }
    // The rows visited so far are void, and every row is visited again from the first:
    // the file stores its rows out of order, which shows only once they have been read.
    virtual void restart() = 0;
};

// Visits the rows of the worksheet that store a cell, formatted empty cells included (so
// the used range's first and last rows among them), and no other: the cost follows the
// cells stored, never the area of the range.
void VisitRows(const Worksheet& sheet, RowVisitor& visitor);

// A loaded workbook. The format is told by the file name's extension in any letter
// case: ".xls" and ".xlm" are Excel 97-2003 (BIFF8), every other name Excel 2007+.
// A file whose content is plainly the other format (a renamed file) is read as what it
// is; the extension only decides which format a damaged file is reported as.
class Workbook {
public:
    virtual ~Workbook() = default;
    // Worksheets in workbook order; chart sheets and macro sheets are left out. A loaded
    // workbook has at least one. The first worksheet is read by Load; the others are read
    // on first use, so a damaged sheet that nobody asks for does not stop the load, and
    // worksheet(i) for i > 0 may throw qelvano::UserError.
    virtual int worksheetCount() const = 0;
    virtual const Worksheet& worksheet(int index) const = 0;

    // Opens the file read-only and shared. Throws qelvano::UserError with a message a
    // user understands when the file is missing, locked, encrypted or not a workbook.
    static std::unique_ptr<Workbook> Load(const QString& path);

    // The same from the file's bytes; isBinaryFormat is what the extension would say
    // (see IsBinaryFormatName). The workbook keeps a reference to the bytes.
    static std::unique_ptr<Workbook> LoadFromBytes(const QByteArray& data, bool isBinaryFormat);

    // The rows of the first worksheet of the file, read as Load would read them (same
    // checks, same cells, same messages) but not kept. Throws like Load, possibly after
    // rows were visited: a caller that acts on rows keeps its results until this returns.
    static void VisitFirstWorksheetRows(const QString& path, RowVisitor& visitor);

    // True for names ending in ".xls" or ".xlm", in any letter case.
    static bool IsBinaryFormatName(const QString& path);
};

} // namespace qelvano::sheet
