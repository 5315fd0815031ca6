/*
 * Rejects any 0-based place outside the row and column limits of LoadLimits.
 */
#include "sheet/CellSink.h"

#include "sheet/LoadFailure.h"
#include "sheet/LoadLimits.h"

namespace qelvano::sheet {

void CheckGridPosition(int row, int column)
{
    if (row < 0 || row >= LoadLimits::kMaxRows || column < 0 || column >= LoadLimits::kMaxColumns)
        Fail(LoadFailure::OutOfRange);
}

} // namespace qelvano::sheet
