// Whole .xlsx files through the public entry point.
#include "FuzzVisit.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qelvano;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        sheet::fuzzing::VisitWorkbook(*sheet::Workbook::LoadFromBytes(bytes, false));
    } catch (const UserError&) {
    }
    return 0;
}
