#include "app/update/DesktopSetupLauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace qelvano {

bool DesktopSetupLauncher::Launch(const QString& setupPath)
{
#ifdef Q_OS_WIN
    return QProcess::startDetached(setupPath, {});
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(setupPath));
#endif
}

} // namespace qelvano
