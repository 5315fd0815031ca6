#pragma once
// The options convert and check share: the workbook, the tax answer, the header texts and the
// limit, read the same way for both.
#include "invoice/InvoiceHeader.h"

#include <QCommandLineParser>
#include <QString>

namespace qelvano::cli {

// A command line that cannot be carried out; the message says why.
struct UsageError {
    QString message;
};

struct ListOptions {
    QString workbook;
    bool taxIncluded = true;
    InvoiceHeader header;
};

// Adds --tax-included, --tax-excluded, --limit-index, --policy-columns and the header text options
// (the buyer's, reviewer, payee, coding version and remarks).
void AddListOptions(QCommandLineParser& parser);
// Reads them from a parsed command line whose one positional argument is the workbook: each
// header text within its field's GBK byte limit, the coding version "28.0" and the limit index
// 2 unless given. Throws UsageError.
ListOptions ReadListOptions(const QCommandLineParser& parser);

} // namespace qelvano::cli
