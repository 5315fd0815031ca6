#pragma once
#include <QString>

namespace qelvano::sheet {

// Why a workbook could not be read. Every reader reports through these, so the user sees
// the same sentence for the same trouble whatever the format.
enum class LoadFailure {
    NotWorkbook,     // neither an OLE2 compound file nor a ZIP package of a workbook
    WebPageOrText,   // HTML, XML or plain text saved under an Excel name
    Encrypted,       // protected with a password to open
    OldFormat,       // Excel 4.0 or older (BIFF2-BIFF4)
    UnknownCodePage, // Excel 5 or 95 with texts in a code page the platform cannot read
    BinaryXlsb,      // Excel binary workbook (.xlsb)
    Damaged,         // records or parts that contradict themselves, truncated data
    OutOfRange,      // a row or column beyond what Excel allows
    TooMuchData,     // a part, stream or cell count over the reader's limits (e.g. ZIP bombs)
    NoWorksheet,     // a valid workbook without any worksheet
};

// The sentence the user reads for a failure, ending with a full stop.
QString LoadFailureText(LoadFailure failure);

// Throws qelvano::UserError carrying LoadFailureText(failure).
[[noreturn]] void Fail(LoadFailure failure);

} // namespace qelvano::sheet
