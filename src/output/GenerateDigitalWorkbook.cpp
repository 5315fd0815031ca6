#include "output/GenerateDigitalWorkbook.h"

#include "invoice/InvoiceSplit.h"
#include "invoice/ListCheck.h"
#include "invoice/SalesList.h"
#include "output/DigitalWorkbook.h"
#include "output/DigitalWorkbookCheck.h"
#include "output/DigitalWorkbookRows.h"
#include "output/InvoiceDocument.h"
#include "output/SaveGeneratedFile.h"
#include "platform/UserError.h"
#include "platform/UserInteraction.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

QString TemplateProblem(const QString& templatePath, const QString& reason)
{
    return u"无法使用数电票批量开票模板“%1”：%2。请重新安装本程序。"_s.arg(QDir::toNativeSeparators(templatePath), reason);
}

} // namespace

QString ProposedDigitalWorkbookName(const QString& sourcePath)
{
    return ProposedFileName(sourcePath, u"-数电票.xlsx"_s);
}

QString FindingsText(const std::vector<Finding>& findings, int maxShown)
{
    QStringList lines;
    for (const Finding& f : findings) {
        if (lines.size() == maxShown) {
            lines << u"……共 %1 处问题，可用【开票前检查】查看全部。"_s.arg(findings.size());
            break;
        }
        const QString where = f.line < 0 ? u"【%1】"_s.arg(f.column) : u"第 %1 行【%2】"_s.arg(f.line + 1).arg(f.column);
        lines << where + f.message;
    }
    return lines.join(u"\r\n"_s);
}

GenerateOutcome GenerateDigitalWorkbook(SalesList& list, const QString& writeFolder, const QString& templatePath,
                                        UserInteraction& ui, SalesListView& view)
{
    if (list.LineCount() == 0 || !HasNamedLine(list)) {
        ui.ShowError(NoSalesListMessage());
        return GenerateOutcome::NoLines;
    }
    const InvoiceSplit split = SplitForDigitalWorkbook(list);
    if (split.failure) {
        ui.ShowError(*split.failure);
        return GenerateOutcome::BuildFailed;
    }

    // Every rule before the save dialog: a list the platform would refuse is told at once.
    const DigitalWorkbookRows rows = BuildDigitalWorkbookRows(list, split);
    const std::vector<Finding> findings = DigitalWorkbookFindings(rows);
    if (HasErrors(findings)) {
        std::vector<Finding> errors;
        for (const Finding& f : findings)
            if (f.severity == FindingSeverity::Error)
                errors.push_back(f);
        ui.ShowError(u"这份开票清单不能生成数电票批量导入文件：\r\n"_s + FindingsText(errors));
        return GenerateOutcome::BuildFailed;
    }
    if (!findings.empty())
        ui.ShowWarning(FindingsText(findings));

    QFile templateFile(templatePath);
    if (!templateFile.open(QIODevice::ReadOnly)) {
        ui.ShowError(TemplateProblem(templatePath, templateFile.errorString()));
        return GenerateOutcome::BuildFailed;
    }
    const QByteArray templateBytes = templateFile.readAll();
    templateFile.close();
    QByteArray workbook;
    try {
        workbook = WriteDigitalWorkbook(templateBytes, rows);
    } catch (const UserError& error) {
        ui.ShowError(TemplateProblem(templatePath, error.message()));
        return GenerateOutcome::BuildFailed;
    }

    GeneratedFile file;
    file.bytes = workbook;
    file.dialogTitle = u"生成开票文件（数电票批量导入Excel格式）"_s;
    file.filter = u"Excel工作簿(*.xlsx)|*.xlsx"_s;
    file.extension = u"xlsx"_s;
    file.proposedName = ProposedDigitalWorkbookName(list.SourcePath);
    file.importHint = u"请登录电子税务局，在批量开票功能中选择导入开票，导入该.xlsx文件并开具数电发票。"_s;
    return SaveGeneratedFile(list, writeFolder, file, split, ui, view);
}

} // namespace qelvano
