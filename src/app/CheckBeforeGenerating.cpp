#include "app/CheckBeforeGenerating.h"

#include "goods/OfficialCodeTable.h"
#include "invoice/SalesList.h"
#include "output/DigitalWorkbookCheck.h"
#include "output/InvoiceDocument.h"
#include "platform/UserError.h"

using namespace Qt::StringLiterals;

namespace qelvano {

bool CheckBeforeGenerating(const SalesList& list, const QString& databasePath, const FindingsReview& review,
                           const std::function<void(int line)>& showLine)
{
    if (list.LineCount() == 0 || !HasNamedLine(list))
        return true;
    std::vector<Finding> findings;
    try {
        DatabaseCodeTable codes(databasePath);
        findings = CheckSalesList(list, codes);
    } catch (const UserError& error) {
        findings = {{-1, u"税收分类编码"_s, FindingSeverity::Warning,
                     u"无法读取税收分类编码表，各行的编码未经核对：\n"_s + error.message()}};
    }
    // The platform's own rules apply to the workbook it imports.
    if (list.Header.FileFormat == InvoiceFileFormat::DigitalWorkbook)
        AddDigitalWorkbookFindings(list, findings);
    return findings.empty() || review(findings, showLine);
}

} // namespace qelvano
