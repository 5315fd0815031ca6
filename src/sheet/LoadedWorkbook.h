#pragma once
#include "sheet/SheetCells.h"
#include "sheet/Workbook.h"

#include <functional>
#include <memory>
#include <vector>

namespace qelvano::sheet {

// The workbook both readers hand out: worksheet names in workbook order, each with the
// function that reads its cells. A sheet is read on first use and kept.
class LoadedWorkbook final : public Workbook {
public:
    using SheetReader = std::function<std::unique_ptr<SheetCells>()>;

    void addWorksheet(SheetReader reader);
    // Reads the first worksheet now, so that its failures are failures of the load.
    // Throws UserError (NoWorksheet) when there is none.
    void readFirstWorksheet();

    int worksheetCount() const override { return static_cast<int>(sheets_.size()); }
    const Worksheet& worksheet(int index) const override;

private:
    struct Sheet {
        SheetReader reader;
        std::unique_ptr<SheetCells> cells;
    };
    mutable std::vector<Sheet> sheets_;
};

} // namespace qelvano::sheet
