#include "output/DigitalWorkbook.h"

#include "output/DigitalWorkbookRows.h"
#include "output/TemplatePackage.h"
#include "output/WorksheetRows.h"
#include "platform/UserError.h"
#include "sheet/Workbook.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

// (column, field) for each field, in column order: the columns found by their headers in
// row 3 rather than by letter, as the platform's template versions have moved columns.
std::vector<std::pair<int, int>> ColumnsOfFields(const sheet::Workbook& workbook, const QString& sheetName,
                                                 int fieldCount, const DigitalColumn& (*columnOf)(int))
{
    const sheet::Worksheet* found = nullptr;
    for (int i = 0; i < workbook.worksheetCount() && !found; ++i)
        if (workbook.worksheet(i).name() == sheetName)
            found = &workbook.worksheet(i);
    if (!found)
        throw UserError(u"没有名为“%1”的工作表"_s.arg(sheetName));
    const sheet::UsedRange range = found->usedRange();
    std::vector<std::pair<int, int>> columns;
    for (int field = 0; field < fieldCount; ++field) {
        const QString& header = columnOf(field).header;
        int column = -1;
        for (int c = range.firstColumn; c <= range.lastColumn && column < 0; ++c)
            if (found->cell(c, kDigitalHeaderRow - 1).text.trimmed() == header)
                column = c;
        if (column < 0)
            throw UserError(u"工作表“%1”第%2行没有“%3”列"_s.arg(sheetName).arg(kDigitalHeaderRow).arg(header));
        columns.emplace_back(column, field);
    }
    std::sort(columns.begin(), columns.end());
    return columns;
}

template <typename Row>
void WriteRows(TemplatePackage& package, const QString& sheetName, const std::vector<std::pair<int, int>>& columns,
               const std::vector<Row>& rows)
{
    const QString part = package.WorksheetPart(sheetName);
    package.Replace(part, InsertWorksheetRows(package.Part(part), kDigitalHeaderRow, int(rows.size()),
                                              [&](int k, const AddCell& add) {
                                                  const auto& cells = rows[std::size_t(k)].cells;
                                                  for (const auto& [column, field] : columns)
                                                      add(column, cells[std::size_t(field)]);
                                              }));
}

} // namespace

QByteArray WriteDigitalWorkbook(const QByteArray& templateBytes, const DigitalWorkbookRows& rows)
{
    const std::unique_ptr<sheet::Workbook> workbook = sheet::Workbook::LoadFromBytes(templateBytes, false);
    const auto invoiceColumns = ColumnsOfFields(*workbook, DigitalInvoiceSheetName(), kInvoiceFieldCount, InvoiceColumn);
    const auto detailColumns = ColumnsOfFields(*workbook, DigitalDetailSheetName(), kDetailFieldCount, DetailColumn);

    TemplatePackage package(templateBytes);
    WriteRows(package, DigitalInvoiceSheetName(), invoiceColumns, rows.invoices);
    WriteRows(package, DigitalDetailSheetName(), detailColumns, rows.details);
    return package.Finish();
}

} // namespace qelvano
