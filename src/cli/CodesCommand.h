#pragma once
#include <QStringList>

namespace qelvano::cli {

// "qelvano-cli codes search TEXT [--database PATH] [--limit N]": searches the official code
// table and prints one code per line. `arguments` starts with "codes". Exit 0 when codes
// were found, 1 when none, 2 for bad arguments or a code table that cannot be read.
int RunCodes(const QStringList& arguments);

QString CodesHelp();

} // namespace qelvano::cli
