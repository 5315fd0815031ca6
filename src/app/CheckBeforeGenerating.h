#pragma once
#include "invoice/ListCheck.h"

#include <QString>
#include <functional>
#include <vector>

namespace qelvano {

class SalesList;

// Shows the findings before the file is made and says whether to go on ("仍然生成").
// `showLine` brings a line of the list into view (a double click on its finding).
using FindingsReview = std::function<bool(const std::vector<Finding>& findings, const std::function<void(int line)>& showLine)>;

// "生成开票文件" checks the list first: when the check finds anything, `review` decides
// whether the file is made. A list without goods lines is left to the command, which says
// so; a code table that cannot be read is itself a finding, so the file can still be made.
bool CheckBeforeGenerating(const SalesList& list, const QString& databasePath, const FindingsReview& review,
                           const std::function<void(int line)>& showLine);

} // namespace qelvano
