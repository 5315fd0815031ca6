#include "cli/ImportForCommand.h"

#include "invoice/ImportSalesList.h"
#include "invoice/SalesList.h"
#include "invoice/SalesListView.h"
#include "platform/UserInteraction.h"

namespace qelvano::cli {

CommandImport ImportForCommand(SalesList& list, GoodsDatabase& goods, UserInteraction& console)
{
    SalesListView view;
    try {
        ImportSalesList(list, QString(), goods, console, view);
    } catch (const WorkbookLoadError& error) {
        console.ShowError(error.message());
        return CommandImport::WorkbookUnreadable;
    } catch (const UserError& error) {
        console.ShowError(WithFullStop(error.message()));
        return CommandImport::CellNotTaken;
    }
    return CommandImport::Imported;
}

} // namespace qelvano::cli
