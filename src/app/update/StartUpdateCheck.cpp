#include "app/update/StartUpdateCheck.h"

#include "app/update/DesktopSetupLauncher.h"
#include "app/update/ProgressDialogDownload.h"
#include "update/UpdateAddress.h"
#include "update/UpdateChecker.h"

#include <QDir>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>
#include <exception>

namespace qelvano {

namespace {

// Keeps the checker's helpers alive exactly as long as the checker.
class UpdateSession : public QObject {
public:
    UpdateSession(QWidget* window, UserInteraction& ui, UpdateCheckSettings settings)
        : QObject(window), progress_(window), checker_(std::move(settings), ui, progress_, launcher_)
    {
        QPointer<QWidget> target(window);
        connect(&checker_, &UpdateChecker::finished, this, [this, target](UpdateOutcome outcome) {
#ifdef Q_OS_WIN
            if (outcome == UpdateOutcome::SetupStarted && target)
                target->close();
#else
            Q_UNUSED(outcome);
            Q_UNUSED(target);
#endif
            deleteLater();
        });
    }
    void Start() { checker_.Start(); }

private:
    ProgressDialogDownload progress_;
    DesktopSetupLauncher launcher_;
    UpdateChecker checker_;
};

QString DownloadFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        base = QDir::temp().filePath(QStringLiteral("Qelvano"));
    return QDir(base).filePath(QStringLiteral("updates"));
}

} // namespace

void StartUpdateCheck(QWidget* window, UserInteraction& ui, const QString& currentVersion)
{
    try {
        const QUrl address(QStringLiteral(QELVANO_UPDATE_INFO_URL));
        if (address.isEmpty())
            return;
        // Offices often reach the internet through the proxy set in the system.
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        UpdateCheckSettings settings;
        settings.infoUrl = address;
        settings.currentVersion = currentVersion;
        settings.downloadFolder = DownloadFolder();
        auto* session = new UpdateSession(window, ui, std::move(settings));
        session->Start();
    } catch (const std::exception&) {
        // The program runs on without the check.
    }
}

} // namespace qelvano
