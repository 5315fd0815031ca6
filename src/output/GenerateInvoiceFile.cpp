#include "output/GenerateInvoiceFile.h"

#include "invoice/InvoiceSplit.h"
#include "invoice/SalesList.h"
#include "invoice/SalesListView.h"
#include "output/InvoiceDocument.h"
#include "output/XmlFile.h"
#include "platform/Paths.h"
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
                                    SalesListView& view)
{
    // A list without any named line would become an invoice without goods.
    if (list.LineCount() == 0 || !HasNamedLine(list)) {
        ui.ShowError(NoSalesListMessage());
        return GenerateOutcome::NoLines;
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
    list.OutputPath = *chosen;
    view.OutputPathChanged();

    // Several invoices when the user asked for it and the list needs it.
    const InvoiceSplit split = SplitSalesList(list);
    if (split.failure) {
        ui.ShowError(*split.failure);
        return GenerateOutcome::BuildFailed;
    }

    // The document goes into the temporary file as it is built; a line that stops it
    // discards the file, and the target stays as it was.
    std::optional<InvoiceBuildFailure> failure;
    bool built = false;
    try {
        SaveFileSafely(list.OutputPath, [&](QIODevice& file) {
            const InvoiceWriteResult written = WriteInvoiceDocument(list, split, file);
            built = true;
            failure = written.failure;
            if (failure)
                return ContentWrite::Discard;
            if (!written.deviceOk)
                return ContentWrite::DeviceRefused;
            // The split is told once the invoices are known to be writable, before the
            // file takes the place of an earlier one.
            if (split.Applies())
                ui.ShowInformation(SplitSummaryText(split));
            return ContentWrite::Complete;
        });
    } catch (const UserError& error) {
        // Data that cannot become an invoice is told before a file that cannot be written.
        if (!built)
            failure = BuildInvoiceDocument(list, split).failure;
        if (!failure) {
            ui.ShowError(WithFullStop(error.message()));
            return GenerateOutcome::WriteFailed;
        }
    }
    if (failure) {
        if (failure->kind == InvoiceBuildFailure::Kind::MissingClassCode)
            ui.ShowMessage(failure->message);
        else
            ui.ShowError(WithFullStop(failure->message));
        return GenerateOutcome::BuildFailed;
    }

    ui.ShowInformation(list.OutputPath + u"\r\n文件导出成功！\r\n\r\n请在开票软件中导入该.xml文件并开具发票。"_s);
    return GenerateOutcome::Written;
}

} // namespace qelvano
