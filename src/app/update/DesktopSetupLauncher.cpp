#include "app/update/DesktopSetupLauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

namespace qelvano {

bool DesktopSetupLauncher::Launch(const QString& setupPath)
{
#ifdef Q_OS_WIN
    // Through the shell, which asks for the administrator rights the setup needs (a plain
    // process start is refused for it); silent, and the setup starts the new version after.
    const std::wstring file = QDir::toNativeSeparators(setupPath).toStdWString();
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", file.c_str(), L"/S /RESTART", nullptr, SW_SHOWNORMAL));
    return result > 32;
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(setupPath));
#endif
}

} // namespace qelvano
