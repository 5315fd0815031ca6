#pragma once
// Workbooks encrypted with RC4 (the FILEPASS record). Excel writes such a file not only
// for a password to open: a workbook whose structure is protected without one is
// encrypted with Excel's built-in password "VelvetSweatshop", and Excel opens it without
// asking. We do the same; a password of the user's own cannot be known and is refused.
#include "sheet/BiffRecords.h"

#include <QByteArray>

namespace qelvano::sheet::biff {

// The stream with every encrypted record decrypted, given its FILEPASS record. Record
// headers, the records that are never encrypted and the sheet offsets of BOUNDSHEET are
// kept as they are. Fails with LoadFailure::Encrypted for another password, for XOR
// obfuscation and for encryption this reader does not know.
QByteArray DecryptWithBuiltInPassword(const QByteArray& stream, const Record& filePass);

} // namespace qelvano::sheet::biff
