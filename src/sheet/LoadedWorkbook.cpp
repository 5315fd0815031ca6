#include "sheet/LoadedWorkbook.h"

#include "sheet/LoadFailure.h"

#include <stdexcept>

namespace qelvano::sheet {

void LoadedWorkbook::addWorksheet(SheetReader reader)
{
    sheets_.push_back({std::move(reader), nullptr});
}

void LoadedWorkbook::readFirstWorksheet()
{
    if (sheets_.empty())
        Fail(LoadFailure::NoWorksheet);
    worksheet(0);
}

const Worksheet& LoadedWorkbook::worksheet(int index) const
{
    if (index < 0 || index >= worksheetCount())
        throw std::out_of_range("worksheet index out of range");
    Sheet& sheet = sheets_[static_cast<std::size_t>(index)];
    if (!sheet.cells) {
        sheet.cells = sheet.reader();
        sheet.cells->finish();
        sheet.reader = nullptr; // lets go of what the reader held (bytes, shared strings)
    }
    return *sheet.cells;
}

} // namespace qelvano::sheet
