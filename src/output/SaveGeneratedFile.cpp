#include "output/SaveGeneratedFile.h"

#include "invoice/InvoiceSplit.h"
#include "invoice/SalesList.h"
#include "invoice/SalesListView.h"
#include "output/XmlFile.h"
#include "platform/Paths.h"
#include "platform/UserError.h"
#include "platform/UserInteraction.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qelvano {

QString ProposedFileName(const QString& sourcePath, const QString& ending)
{
    QString name = sourcePath.mid(FolderPart(sourcePath).size());
    if (name.isEmpty())
        return {};
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name + ending;
}

GenerateOutcome SaveGeneratedFile(SalesList& list, const QString& writeFolder, const GeneratedFile& file,
                                  const InvoiceSplit& split, UserInteraction& ui, SalesListView& view)
{
    FileDialogOptions options;
    options.title = file.dialogTitle;
    options.filter = file.filter;
    options.defaultExtension = file.extension;
    options.confirmOverwrite = true;
    const QString outputFolder = FolderPart(list.OutputPath);
    options.startFolder = !outputFolder.isEmpty() && QFileInfo(outputFolder).isDir() ? outputFolder : writeFolder;
    options.proposedName = file.proposedName;

    const std::optional<QString> chosen = ui.ChooseSaveFile(options);
    if (!chosen)
        return GenerateOutcome::Cancelled;
    // A name typed over the workbook's own would lose the sales list.
    const QFileInfo source(list.SourcePath);
    const QFileInfo target(*chosen);
    if (!list.SourcePath.isEmpty() && source.exists() && target.exists() && source == target) {
        ui.ShowError(u"“%1”就是导入的销货清单，不能用开票文件覆盖它，请另选一个文件名。"_s.arg(QDir::toNativeSeparators(*chosen)));
        return GenerateOutcome::WriteFailed;
    }

    // Written into a temporary file that takes the target's place only when complete; the
    // path field names the file only once it is there.
    try {
        SaveFileSafely(*chosen, [&](QIODevice& device) {
            if (device.write(file.bytes) != file.bytes.size())
                return ContentWrite::DeviceRefused;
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

    ui.ShowInformation(list.OutputPath + u"\r\n文件导出成功！\r\n\r\n"_s + file.importHint);
    return GenerateOutcome::Written;
}

} // namespace qelvano
