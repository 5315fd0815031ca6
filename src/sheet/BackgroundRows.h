#pragma once
// Reading a worksheet and acting on its rows, side by side: the file is read, inflated and
// parsed in a second thread while the rows already read are visited in this one, so a
// long sheet costs about the time of the slower of the two rather than their sum.
#include "sheet/Workbook.h"

#include <functional>

namespace qelvano::sheet {

// Runs `read` in a second thread, giving it a visitor that hands each row on to `visitor`,
// which is called in this thread only, with the same rows, hints and restarts in the same
// order, as if `read` had been given `visitor` itself. What `read` throws is thrown here
// after the rows before it were visited; a row `visitor` declines stops the hand-over of
// further rows (until a restart), while `read` goes on to the end of the file.
void VisitRowsInBackground(const std::function<void(RowVisitor& rows)>& read, RowVisitor& visitor);

} // namespace qelvano::sheet
