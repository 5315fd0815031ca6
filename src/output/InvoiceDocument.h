#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;

namespace qelvano {

class SalesList;
struct InvoiceSplit;

// Why an invoice document could not be built. The window shows a missing code in a plain
// box and every other failure in an error box.
struct InvoiceBuildFailure {
    enum class Kind { MissingClassCode, BadValue };
    // What went wrong with a BadValue: the field is empty, its text is not a number,
    // turning it into the amount excluding tax failed, or a policy column holds a value
    // the invoicing software does not know.
    enum class Reason { None, Empty, NotANumber, Arithmetic, OutOfSet };
    Kind kind;
    QString message;
    int line = -1;   // the list's line, 0-based; -1 when no line is to blame
    int column = -1; // the field of that line
    Reason reason = Reason::None;
};

// The failure as the window tells it: a BadValue preceded by a sentence naming the line
// and the field, the message kept below it; a missing code with the hint that 自动赋码
// can fill codes from the goods catalogue.
QString ExplainedFailureText(const InvoiceBuildFailure& failure);

struct InvoiceBuildResult {
    std::optional<QByteArray> document; // the file's GBK bytes, set when the build succeeded
    std::optional<InvoiceBuildFailure> failure;
    int writtenLines = 0;
};

struct InvoiceWriteResult {
    std::optional<InvoiceBuildFailure> failure; // the document is incomplete when set
    int writtenLines = 0;
    bool deviceOk = true; // false when the device refused a write
};

// Writes the invoice document to `device` while building it (see BuildInvoiceDocument).
// On a failure, what was written is a part of a document: the caller discards it.
InvoiceWriteResult WriteInvoiceDocument(const SalesList& list, QIODevice& device);

// The XML invoice file of one invoice (root Kp, GBK) from the SalesList, with prices and
// amounts converted to excluding tax; or the first failure met, lines in list order.
// Lines without a goods name before the first named line are skipped (a sheet whose
// header lies below row 1 leaves such lines); after it, the first line without a goods
// name ends the goods lines.
InvoiceBuildResult BuildInvoiceDocument(const SalesList& list);

// The same with the list split over several invoices (SplitSalesList): Zsl their number,
// one Fp each with Djh 1, 2, ..., the same header elements, Xh from 1 in each. A split
// that does not apply gives the single invoice, byte for byte.
InvoiceWriteResult WriteInvoiceDocument(const SalesList& list, const InvoiceSplit& split, QIODevice& device);
InvoiceBuildResult BuildInvoiceDocument(const SalesList& list, const InvoiceSplit& split);

// True when the list has a line with a goods name, that is when its invoice would carry
// at least one goods line.
bool HasNamedLine(const SalesList& list);

} // namespace qelvano
