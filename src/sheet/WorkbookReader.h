#pragma once
#include "sheet/LoadLimits.h"
#include "sheet/Workbook.h"

#include <QByteArray>
#include <memory>

namespace qelvano::sheet {

// Chooses the reader for a file's bytes and runs it. The content decides when it plainly
// is an OLE2 compound file or a ZIP package; isBinaryFormat (what the file name says)
// only matters for content that is neither. Throws UserError without naming the file.
std::unique_ptr<Workbook> ReadWorkbook(const QByteArray& data, bool isBinaryFormat, const LoadLimits& limits);

// The rows of the first worksheet of the file's bytes, read as ReadWorkbook reads them.
void VisitFirstWorksheetRows(const QByteArray& data, bool isBinaryFormat, const LoadLimits& limits,
                             RowVisitor& visitor);

} // namespace qelvano::sheet
