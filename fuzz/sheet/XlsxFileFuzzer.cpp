// Whole .xlsx files through the public entry point, and the first worksheet's rows as the
// import takes them (read in a second thread beside the visitor): both must give the same
// cells, or fail alike.
#include "FuzzVisit.h"

#include "sheet/WorkbookReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace qelvano;

struct SeenCell {
    int row;
    int column;
    sheet::CellKind kind;
    QString text;
    double number;
    bool operator==(const SeenCell& o) const
    {
        return row == o.row && column == o.column && kind == o.kind && text == o.text &&
               std::memcmp(&number, &o.number, sizeof number) == 0;
    }
};

struct Collector final : sheet::RowVisitor {
    std::vector<SeenCell> cells;
    bool visitRow(int row, const sheet::RowCells& rowCells) override
    {
        rowCells.forEachCell([&](int column, const sheet::Cell& c) {
            cells.push_back({row, column, c.kind, c.text, c.number});
        });
        return true;
    }
    void restart() override { cells.clear(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sheet::fuzzing::ChooseSlices(size);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::optional<std::vector<SeenCell>> loaded;
    try {
        const auto workbook = sheet::Workbook::LoadFromBytes(bytes, false);
        Collector first;
        sheet::VisitRows(workbook->worksheet(0), first);
        loaded = std::move(first.cells);
        sheet::fuzzing::VisitWorkbook(*workbook);
    } catch (const UserError&) {
    }
    std::optional<std::vector<SeenCell>> streamed;
    try {
        Collector rows;
        sheet::VisitFirstWorksheetRows(bytes, false, sheet::LoadLimits{}, rows);
        streamed = std::move(rows.cells);
    } catch (const UserError&) {
    }
    if (loaded.has_value() != streamed.has_value() || (loaded && *loaded != *streamed))
        std::abort();
    return 0;
}
