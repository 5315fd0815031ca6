#pragma once
#include <QString>

namespace qelvano {

class SalesList;
class SalesListView;
class UserInteraction;

enum class GenerateOutcome {
    NoLines,     // nothing imported that could become an invoice; no dialog shown
    Cancelled,   // the user cancelled the save dialog
    BuildFailed, // a line's data is incomplete or not a number; nothing written
    WriteFailed, // the file could not be written; an earlier file there is untouched
    Written,
};

// The command behind "生成开票文件": builds the invoice document from the SalesList (a
// list that cannot become one is told without asking for a path), asks where to save,
// writes it safely, then tells the user to import it into the invoicing software.
// Changes only OutputPath, and only once the file was written. `writeFolder` is where the save dialog
// starts when the folder of OutputPath does not exist.
// With `explainFailures` (the window), a line that cannot become an invoice is told with
// ExplainedFailureText; without it (the command line), with the build's message alone.
GenerateOutcome GenerateInvoiceFile(SalesList& list, const QString& writeFolder, UserInteraction& ui,
                                    SalesListView& view, bool explainFailures = false);

// The save dialog's proposal: the workbook's file name with its extension (from the
// last ".") replaced by ".xml": 清单.2024.xls gives 清单.2024.xml, 清单 gives 清单.xml.
QString ProposedOutputName(const QString& sourcePath);

// The error box text of the generation command when there is nothing to write.
QString NoSalesListMessage();

} // namespace qelvano
