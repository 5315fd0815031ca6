#pragma once
#include "sheet/LoadLimits.h"
#include "sheet/Workbook.h"

#include <QByteArray>
#include <memory>

namespace qelvano::sheet::biff {

// An Excel 97-2003 workbook from its OLE2 compound file.
std::unique_ptr<Workbook> ReadXlsFile(const QByteArray& file, const LoadLimits& limits);

// The same from the "Workbook" stream inside it: the globals substream (sheet list,
// shared strings, encryption) and then the first worksheet.
std::unique_ptr<Workbook> ReadWorkbookStream(const QByteArray& stream, const LoadLimits& limits);

} // namespace qelvano::sheet::biff
