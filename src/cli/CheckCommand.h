#pragma once
#include <QStringList>

namespace qelvano::cli {

// Exit statuses of "qelvano-cli check".
enum CheckExit : int {
    kNoFinding = 0,
    kFoundErrors = 1,        // at least one error: the list cannot be issued as it is
    kUnreadable = 2,         // bad arguments, or a workbook or code table that cannot be read
    kFoundWarningsOnly = 3,  // warnings, no error
};

// "qelvano-cli check WORKBOOK (--tax-included | --tax-excluded) [header options]": imports
// the workbook as convert does and prints every finding of the check before issuing, one
// per line on stdout. `arguments` starts with "check".
int RunCheck(const QStringList& arguments);

QString CheckHelp();

} // namespace qelvano::cli
