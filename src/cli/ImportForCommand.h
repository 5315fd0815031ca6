#pragma once

namespace qelvano {
class GoodsDatabase;
class SalesList;
class UserInteraction;
} // namespace qelvano

namespace qelvano::cli {

enum class CommandImport {
    Imported,
    WorkbookUnreadable, // the workbook could not be loaded
    CellNotTaken,       // the import stopped at a cell it could not take at all
};

// Imports the workbook as "导入销货清单" does, `console` answering the tax question. A workbook
// that cannot be loaded and a cell the import could not take are told through `console`; the
// caller turns the outcome into its exit status.
CommandImport ImportForCommand(SalesList& list, GoodsDatabase& goods, UserInteraction& console);

} // namespace qelvano::cli
