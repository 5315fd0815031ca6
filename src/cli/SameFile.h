#pragma once
#include <QString>

namespace qelvano::cli {

// True when both paths name one file, however they are spelt: relative or absolute, through
// symbolic links or "..", and on Windows in any letter case. A path whose file does not
// exist yet is compared by its folder's real path and its name.
bool IsSameFile(const QString& a, const QString& b);

} // namespace qelvano::cli
