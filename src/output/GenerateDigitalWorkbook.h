#pragma once
#include "output/GenerateInvoiceFile.h"

#include <QString>
#include <vector>

namespace qelvano {

struct Finding;

// "生成开票文件" in the digital format: the batch-import workbook of the digital e-invoice
// platform, a copy of the template at `templatePath` with the invoice and its goods lines
// (several invoices when the list is split). Every rule is checked before the save dialog:
// an error names its line and column and nothing is written; a warning is told and the
// workbook written. Written safely, as the XML file; changes only OutputPath.
GenerateOutcome GenerateDigitalWorkbook(SalesList& list, const QString& writeFolder, const QString& templatePath,
                                        UserInteraction& ui, SalesListView& view);

// The save dialog's proposal: the workbook's file name with "-数电票.xlsx" in place of its
// extension, never the sales list's own name: 清单.xlsx gives 清单-数电票.xlsx.
QString ProposedDigitalWorkbookName(const QString& sourcePath);

// The findings as one text for a message box: a line each, "第 3 行【商品名称】…", at most
// `maxShown` of them and a line saying how many more there are.
QString FindingsText(const std::vector<Finding>& findings, int maxShown = 20);

} // namespace qelvano
