#pragma once
#include "output/GenerateInvoiceFile.h"

#include <QByteArray>
#include <QString>

namespace qelvano {

struct InvoiceSplit;

// A file "生成开票文件" has built in memory, with what the save dialog and the closing box say.
struct GeneratedFile {
    QByteArray bytes;
    QString dialogTitle;
    QString filter;    // "说明(*.ext)|*.ext"
    QString extension; // without the dot
    QString proposedName;
    QString importHint; // the closing box's text after the path and "文件导出成功！"
};

// Asks where to save a built file (starting in the folder of the list's OutputPath, or in
// `writeFolder` when that is gone), writes it safely and tells the user. The sales list it
// was made from is never written over. A split is summed up once the file is known to be
// writable, before it takes the place of an earlier one. Changes only OutputPath, and only
// once the file was written.
GenerateOutcome SaveGeneratedFile(SalesList& list, const QString& writeFolder, const GeneratedFile& file,
                                  const InvoiceSplit& split, UserInteraction& ui, SalesListView& view);

// The workbook's file name with its extension (from the last ".") replaced by `ending`:
// 清单.2024.xls with ".xml" gives 清单.2024.xml; empty for a path without a file name.
QString ProposedFileName(const QString& sourcePath, const QString& ending);

} // namespace qelvano
