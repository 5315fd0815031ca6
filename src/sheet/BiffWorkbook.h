#pragma once
#include "sheet/LoadLimits.h"
#include "sheet/Workbook.h"

#include <QByteArray>
#include <memory>

namespace qelvano::sheet::biff {

// An Excel 97-2003 (or 5.0/95) workbook from its OLE2 compound file.
std::unique_ptr<Workbook> ReadXlsFile(const QByteArray& file, const LoadLimits& limits);

// The same from the "Workbook" stream inside it ("Book" in Excel 5 and 95): the globals
// substream (sheet list, shared strings, encryption, code page) and then the first
// worksheet.
std::unique_ptr<Workbook> ReadWorkbookStream(const QByteArray& stream, const LoadLimits& limits);

} // namespace qelvano::sheet::biff
