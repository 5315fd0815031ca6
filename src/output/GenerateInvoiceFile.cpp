#include "output/GenerateInvoiceFile.h"

#include "invoice/InvoiceSplit.h"
#include "invoice/SalesList.h"
#include "output/GenerateDigitalWorkbook.h"
#include "output/InvoiceDocument.h"
#include "output/SaveGeneratedFile.h"
#include "platform/Paths.h"
#include "platform/ShippedFiles.h"
#include "platform/UserInteraction.h"


using namespace Qt::StringLiterals;

namespace qelvano {

QString NoSalesListMessage()
{
    return u"请先导入按照模板格式填写的销货清单（Excel表格）！"_s;
}

QString ProposedOutputName(const QString& sourcePath)
{
    return ProposedFileName(sourcePath, u".xml"_s);
}

GenerateOutcome GenerateInvoiceFile(SalesList& list, const QString& writeFolder, UserInteraction& ui,
                                    SalesListView& view, bool explainFailures)
{
    if (list.Header.FileFormat == InvoiceFileFormat::DigitalWorkbook)
        return GenerateDigitalWorkbook(list, writeFolder, ExeFolder() + DigitalTemplateFileName(), ui, view);

    // A list without any named line would become an invoice without goods.
    if (list.LineCount() == 0 || !HasNamedLine(list)) {
        ui.ShowError(NoSalesListMessage());
        return GenerateOutcome::NoLines;
    }

    // Several invoices when the user asked for it and the list needs it.
    const InvoiceSplit split = SplitSalesList(list);
    if (split.failure) {
        ui.ShowError(*split.failure);
        return GenerateOutcome::BuildFailed;
    }

    // The document is built before the user is asked where to put it: a list that cannot
    // become an invoice is told at once, without a save dialog for nothing.
    const InvoiceBuildResult built = BuildInvoiceDocument(list, split);
    if (built.failure) {
        const InvoiceBuildFailure& failure = *built.failure;
        const QString text = explainFailures ? ExplainedFailureText(failure) : failure.message;
        if (failure.kind == InvoiceBuildFailure::Kind::MissingClassCode)
            ui.ShowMessage(text);
        else
            ui.ShowError(WithFullStop(text));
        return GenerateOutcome::BuildFailed;
    }

    GeneratedFile file;
    file.bytes = *built.document;
    file.dialogTitle = u"生成开票文件（xml格式）"_s;
    file.filter = u"XML发票文件(*.xml)|*.xml"_s;
    file.extension = u"xml"_s;
    file.proposedName = ProposedOutputName(list.SourcePath);
    file.importHint = u"请在开票软件中导入该.xml文件并开具发票。"_s;
    return SaveGeneratedFile(list, writeFolder, file, split, ui, view);
}

} // namespace qelvano
