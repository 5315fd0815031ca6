#pragma once
#include "sheet/BiffStrings.h"

#include <QString>
#include <vector>

namespace qelvano::sheet::biff {

// The shared string table (SST record and its CONTINUE records): the texts that
// LABELSST cells point to, in order. Rich-text runs and phonetic data are left out.
std::vector<QString> ReadSharedStrings(ContinuedRecord& sst);

} // namespace qelvano::sheet::biff
