// The BIFF8 workbook stream without its compound file around it, so that mutations
// reach the record decoding (SST and CONTINUE, cells, formulas) directly.
#include "FuzzVisit.h"

#include "sheet/BiffWorkbook.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qelvano;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        sheet::fuzzing::VisitWorkbook(*sheet::biff::ReadWorkbookStream(bytes, sheet::LoadLimits{}));
    } catch (const UserError&) {
    }
    return 0;
}
