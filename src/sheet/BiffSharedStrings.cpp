#include "sheet/BiffSharedStrings.h"

#include <algorithm>

namespace qelvano::sheet::biff {

std::vector<QString> ReadSharedStrings(ContinuedRecord& sst)
{
    sst.u32(); // total number of references to the table; not needed
    const std::uint32_t unique = sst.u32();
    std::vector<QString> strings;
    // The count comes from the file: reserve no more than the smallest strings could fill.
    strings.reserve(std::min<std::uint32_t>(unique, 1u << 16));
    // A table that ends before its count is taken as far as it goes: a cell pointing
    // past its end is caught where the cell is read.
    for (std::uint32_t i = 0; i < unique && !sst.atEnd(); ++i)
        strings.push_back(sst.unicodeString());
    return strings;
}

} // namespace qelvano::sheet::biff
