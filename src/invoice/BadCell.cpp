#include "invoice/BadCell.h"

#include "sheet/CellReference.h"

namespace qelvano {

QString BadCell::CellReference() const
{
    return QString::fromStdString(sheet::FormatCellReference(sheetRow, sheetColumn));
}

} // namespace qelvano
