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
    Cancelled,  // the open dialog was cancelled: nothing changed
    NoDataRows, // the sheet has no row below its header: empty list, no totals, no message
    Imported,   // the rows were read, the totals set and the summary shown
};

// The command behind "导入销货清单": lets the user pick a sales-list workbook, asks whether
// its amounts include tax, replaces the lines of the SalesList with the rows of the first
// sheet (up to the first row without a goods name), looks up each line's classification
// name, sums the totals, shows the summary and warns when the limit is exceeded. A bad
// cell is reported and reading goes on; a failed lookup leaves the name empty. Throws
// WorkbookLoadError when the workbook cannot be loaded (the path, the tax answer and the
// emptied list, output path and totals stand). `readFolder` is where the open dialog
// starts when SourcePath names no existing file.
ImportOutcome ImportSalesList(SalesList& list, const QString& readFolder, GoodsDatabase& goods, UserInteraction& ui,
                              SalesListView& view);

// The plain-box text for a sales-list cell that cannot be taken: row and column 0-based;
// `numberCell` for a number (or number formula) cell in the amount or rate column.
QString BadCellMessage(int row, int column, bool numberCell);

} // namespace qelvano
