#pragma once
#include "invoice/ListCheck.h"

#include <QStringView>
#include <vector>

namespace qelvano {

class SalesList;
struct DigitalWorkbookRows;
struct InvoiceSplit;

// Characters as the platform's template counts them: one for each Unicode character, a
// Chinese character and a letter alike.
int PlatformCharacterCount(QStringView text);

// The platform's rules over the rows, checked before anything is written. Errors: a cell
// longer than its column's limit (row 2 of the template), no serial, no buyer name, a
// special VAT invoice without the buyer's tax number, an invoice of more than
// kDigitalLinesCap goods rows. A warning: more than kDigitalLinesWarning goods rows. Each
// names the sales list's line (or -1 for the invoice as a whole) and its column or field.
std::vector<Finding> CheckDigitalWorkbook(const DigitalWorkbookRows& rows);

// Everything that stands between this list and its workbook: the rows' own findings and the
// rules above, those of the invoice as a whole first, then line by line.
std::vector<Finding> DigitalWorkbookFindings(const DigitalWorkbookRows& rows);

// The check before issuing in the digital format: the platform's findings for this list (its
// split as this format splits it, its rows, the rules) added to the list's own `findings`,
// all in line order. A field the list's own check already found wrong is told once, by it.
void AddDigitalWorkbookFindings(const SalesList& list, std::vector<Finding>& findings);

// True when any finding is an error: then no workbook may be written.
bool HasErrors(const std::vector<Finding>& findings);

} // namespace qelvano
