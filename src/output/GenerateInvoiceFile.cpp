#include "output/GenerateInvoiceFile.h"

#include "invoice/InvoiceSplit.h"
#include "invoice/SalesList.h"
#include "invoice/SalesListView.h"
#include "output/GenerateDigitalWorkbook.h"
#include "output/InvoiceDocument.h"
#include "output/XmlFile.h"
#include "platform/Paths.h"
#include "platform/ShippedFiles.h"
#include "platform/UserError.h"
#include "platform/UserInteraction.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qelvano {

QString NoSalesListMessage()
{
    return u"请先导入按照模板格式填写的销货清单（Excel表格）！"_s;
}

QString ProposedOutputName(const QString& sourcePath)
{
    QString name = sourcePath.mid(FolderPart(sourcePath).size());
    if (name.isEmpty())
        return {};
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name + u".xml"_s;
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

    FileDialogOptions options;
    options.title = u"生成开票文件（xml格式）"_s;
    options.filter = u"XML发票文件(*.xml)|*.xml"_s;
    options.defaultExtension = u"xml"_s;
    options.confirmOverwrite = true;
    const QString outputFolder = FolderPart(list.OutputPath);
    options.startFolder = !outputFolder.isEmpty() && QFileInfo(outputFolder).isDir() ? outputFolder : writeFolder;
    options.proposedName = ProposedOutputName(list.SourcePath);

    const std::optional<QString> chosen = ui.ChooseSaveFile(options);
    if (!chosen)
        return GenerateOutcome::Cancelled;

    // Written into a temporary file that takes the target's place only when complete; the
    // path field names the file only once it is there.
    try {
        SaveFileSafely(*chosen, [&](QIODevice& file) {
            const QByteArray& bytes = *built.document;
            if (file.write(bytes) != bytes.size())
                return ContentWrite::DeviceRefused;
            // The split is told once the invoices are known to be writable, before the
            // file takes the place of an earlier one.
            if (split.Applies())
                ui.ShowInformation(SplitSummaryText(split));
            return ContentWrite::Complete;
        });
    } catch (const UserError& error) {
        ui.ShowError(WithFullStop(error.message()));
        return GenerateOutcome::WriteFailed;
    }
    list.OutputPath = *chosen;
    view.OutputPathChanged();

    ui.ShowInformation(list.OutputPath + u"\r\n文件导出成功！\r\n\r\n请在开票软件中导入该.xml文件并开具发票。"_s);
    return GenerateOutcome::Written;
}

} // namespace qelvano
