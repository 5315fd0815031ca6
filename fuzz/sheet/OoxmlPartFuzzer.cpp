// Worksheet and shared strings parts without the ZIP around them, so that mutations
// reach the XML handling directly.
#include "FuzzVisit.h"

#include "sheet/OoxmlSharedStrings.h"
#include "sheet/OoxmlWorksheet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qelvano;
    const QByteArrayView xml(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<QString> strings{QStringLiteral("甲"), QStringLiteral("乙")};
    try {
        const auto parsed = sheet::ooxml::ParseSharedStrings(xml);
        strings.insert(strings.end(), parsed.begin(), parsed.end());
    } catch (const UserError&) {
    }
    try {
        auto cells = sheet::ooxml::ParseWorksheet(xml, QStringLiteral("S"), {&strings, size % 2 == 1},
                                                  sheet::LoadLimits{});
        cells->finish();
        sheet::fuzzing::VisitWorksheet(*cells);
    } catch (const UserError&) {
    }
    return 0;
}
