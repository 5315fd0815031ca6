#pragma once
#include "platform/UserError.h"

#include <QString>

namespace qelvano {

class GoodsDatabase;
class SalesList;
class SalesListView;
class UserInteraction;

// The workbook could not be loaded; the message is the spreadsheet reader's.
class WorkbookLoadError : public UserError {
public:
    using UserError::UserError;
};

enum class ImportOutcome {
    Cancelled,    // the open dialog or the tax question was cancelled: nothing changed
    NoGoodsLines, // the sheet has no goods line: nothing changed, nothing shown
    Imported,     // the rows were read, the totals set and the summary shown
};

// The command behind "导入销货清单": lets the user pick a sales-list workbook and reads the
// rows of its first sheet (up to the first row without a goods name), looking up each
// line's classification name. Only when the workbook was read and has goods lines does it
// ask whether the amounts include tax ("取消" withdraws the import); then it replaces the
// lines of the SalesList, sums the totals, shows the summary and warns when the limit is
// exceeded. A bad cell is reported, kept with its place in BadCells, and reading goes on;
// the summary says how many amounts and rates were left out of the totals. A failed lookup
// leaves the name empty. Throws WorkbookLoadError when the workbook cannot be loaded; that, a sheet
// without goods lines and a cancelled question leave the list, totals, paths and captions
// as they were. `readFolder` is where the open dialog starts when SourcePath names no
// existing file.
ImportOutcome ImportSalesList(SalesList& list, const QString& readFolder, GoodsDatabase& goods, UserInteraction& ui,
                              SalesListView& view);

// The question whether the workbook's amounts include tax.
QString TaxQuestionText();

// What the window tells the user when a workbook holds no goods line.
QString NoGoodsLinesMessage();

// The plain-box text for a sales-list cell that cannot be taken: row and column 0-based;
// `numberCell` for a number (or number formula) cell in the amount or rate column.
QString BadCellMessage(int row, int column, bool numberCell);

} // namespace qelvano
