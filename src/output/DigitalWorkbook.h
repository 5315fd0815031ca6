#pragma once
#include <QByteArray>
#include <QString>

namespace qelvano {

struct DigitalWorkbookRows;

// The batch-import workbook: a copy of the platform's template (`templateBytes`, an .xlsx)
// with the rows written from row 4 of "1-发票基本信息" (one per invoice) and of
// "2-发票明细信息" (one per goods line), each cell as text in the column whose header in
// row 3 is the field's; every other part of the template stays as it is. Throws UserError
// when the template is not the platform's (a sheet or column missing, rows already filled,
// a damaged file). The rows are written as they are: check them first.
QByteArray WriteDigitalWorkbook(const QByteArray& templateBytes, const DigitalWorkbookRows& rows);

} // namespace qelvano
