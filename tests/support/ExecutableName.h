#pragma once
#include <QString>

namespace qelvano::testing {

// A built program's file name: "qelvano-cli.exe" on Windows, "qelvano-cli" elsewhere.
inline QString ExecutableName(const QString& base)
{
#ifdef Q_OS_WIN
    return base + QStringLiteral(".exe");
#else
    return base;
#endif
}

} // namespace qelvano::testing
