/*
 * Forwards to the worksheet, which decides how its rows are found.
 */
#include "sheet/Workbook.h"

namespace qelvano::sheet {

void VisitRows(const Worksheet& sheet, RowVisitor& visitor)
{
    sheet.visitRows(visitor);
}

} // namespace qelvano::sheet
