#pragma once
#include "sheet/LoadLimits.h"
#include "sheet/Workbook.h"

#include <QByteArray>
#include <memory>

namespace qelvano::sheet::ooxml {

// An Excel 2007+ workbook from its ZIP package: the workbook part found through the
// package relationships, its sheets in the order of <sheets>, each worksheet through the
// workbook's relationships, and the shared strings.
std::unique_ptr<Workbook> ReadXlsxFile(const QByteArray& file, const LoadLimits& limits);
// The rows of the first worksheet, read as ReadXlsxFile reads them but not kept.
void VisitFirstXlsxWorksheetRows(const QByteArray& file, const LoadLimits& limits, RowVisitor& visitor);

} // namespace qelvano::sheet::ooxml
