#include "sheet/LoadedWorkbook.h"

#include "sheet/LoadFailure.h"

#include <new>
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
        try {
            sheet.cells = sheet.reader();
        } catch (const std::bad_alloc&) {
            Fail(LoadFailure::TooMuchData); // a sheet too big for this computer's memory
        }
        sheet.cells->finish();
        sheet.reader = nullptr; // lets go of what the reader held (bytes, shared strings)
    }
    return *sheet.cells;
}

} // namespace qelvano::sheet
