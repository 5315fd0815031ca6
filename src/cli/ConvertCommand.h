#pragma once
#include <QStringList>

namespace qelvano::cli {

// Exit statuses of "qelvano-cli convert".
enum ConvertExit : int {
    kWritten = 0,        // the invoice file was written
    kNotWritten = 1,     // no line, a line the invoice cannot carry, or the file could not be written
    kUsageOrLoadError = 2, // bad arguments, or a workbook that cannot be loaded
};

// "qelvano-cli convert WORKBOOK -o OUTPUT (--tax-included | --tax-excluded) ...": imports the
// workbook as the window's import does, answering the tax question from the arguments,
// and writes the invoice file. `arguments` starts with "convert".
int RunConvert(const QStringList& arguments);

// The help text of the convert command, in Chinese and English.
QString ConvertHelp();

} // namespace qelvano::cli
