#pragma once
#include <QString>
#include <vector>

namespace qelvano {

class OfficialCodeTable;
class SalesList;

enum class FindingSeverity {
    Error,   // the invoice file cannot be made, or the invoicing software would refuse the line
    Warning, // worth a look before issuing, but the file can be made
};

// One finding of the check before issuing ("开票前检查").
struct Finding {
    int line = -1;  // list line, 0-based; -1 for the invoice as a whole (buyer, totals)
    QString column; // the grid caption of the column, or the name of the header field
    FindingSeverity severity = FindingSeverity::Error;
    QString message; // Chinese, for the user
};

// Every finding of every line of the list, in line order after those of the invoice as a
// whole, rather than the first failure only. The lines checked are those the invoice file
// would carry (see BuildInvoiceDocument); each failure that building the file would meet
// on a line is an error with the build's own message. Codes are looked up in `codes`, which
// may throw a DatabaseError. When the header writes the policy columns they are checked as
// well (values outside their sets, a deduction below 0 or above the amount with tax, a zero
// rate without its mark); when it does not, policy information in the list is pointed out
// once, at its first line, as it will not reach the file.
std::vector<Finding> CheckSalesList(const SalesList& list, OfficialCodeTable& codes);

// "错误" or "警告".
QString SeverityText(FindingSeverity severity);

// True when the unified social credit code (GB 32100-2015) is 18 characters of its
// alphabet, the last one the check character of the first seventeen.
bool IsValidCreditCode(QStringView code);

} // namespace qelvano
