// Worksheet and shared strings parts without the ZIP around them, so that mutations
// reach the XML handling directly. Each part is parsed as the loader parses it and by
// expat alone: whatever expat reads, the loader must read the same.
#include "FuzzVisit.h"

#include "sheet/OoxmlSharedStrings.h"
#include "sheet/OoxmlWorksheet.h"
#include "sheet/SheetCells.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

using namespace qelvano;
using sheet::ooxml::PartParsing;

bool SameCells(const sheet::SheetCells& a, const sheet::SheetCells& b)
{
    const sheet::UsedRange ra = a.usedRange(), rb = b.usedRange();
    if (ra.firstRow != rb.firstRow || ra.lastRow != rb.lastRow || ra.firstColumn != rb.firstColumn ||
        ra.lastColumn != rb.lastColumn || a.storedCells().size() != b.storedCells().size())
        return false;
    for (std::size_t i = 0; i < a.storedCells().size(); ++i) {
        const sheet::StoredCell& x = a.storedCells()[i];
        const sheet::StoredCell& y = b.storedCells()[i];
        if (x.row != y.row || x.column != y.column || x.cell.kind != y.cell.kind || x.cell.text != y.cell.text ||
            std::memcmp(&x.cell.number, &y.cell.number, sizeof(double)) != 0)
            return false;
    }
    return true;
}

std::optional<std::vector<QString>> Strings(QByteArrayView xml, PartParsing parsing)
{
    try {
        return sheet::ooxml::ParseSharedStrings(xml, parsing);
    } catch (const UserError&) {
        return std::nullopt;
    }
}

std::unique_ptr<sheet::SheetCells> Cells(QByteArrayView xml, const std::vector<QString>& strings, bool date1904,
                                         PartParsing parsing)
{
    try {
        auto cells = sheet::ooxml::ParseWorksheet(xml, QStringLiteral("S"), {&strings, date1904}, sheet::LoadLimits{},
                                                  parsing);
        cells->finish();
        return cells;
    } catch (const UserError&) {
        return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sheet::fuzzing::ChooseSlices(size);
    const QByteArrayView xml(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<QString> strings{QStringLiteral("甲"), QStringLiteral("乙")};
    const auto parsed = Strings(xml, PartParsing::AsLoaded);
    if (const auto byExpat = Strings(xml, PartParsing::ExpatOnly); byExpat && byExpat != parsed)
        std::abort();
    if (parsed)
        strings.insert(strings.end(), parsed->begin(), parsed->end());

    const auto cells = Cells(xml, strings, size % 2 == 1, PartParsing::AsLoaded);
    if (const auto byExpat = Cells(xml, strings, size % 2 == 1, PartParsing::ExpatOnly);
        byExpat && (!cells || !SameCells(*cells, *byExpat)))
        std::abort();
    if (cells)
        sheet::fuzzing::VisitWorksheet(*cells);
    return 0;
}
