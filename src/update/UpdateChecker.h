#pragma once
#include "update/UpdateInfo.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <optional>

class QNetworkReply;

namespace qelvano {

class DownloadProgress;
class SetupLauncher;
class UserInteraction;

// How one update check ended; the user sees something only in the last four cases, and
// only after a newer version was found.
enum class UpdateOutcome {
    Disabled,       // no address configured, or no usable current version
    Unavailable,    // no network, server unreachable or too slow, file missing (HTTP error)
    Malformed,      // the information file is not one (or offers no setup for this platform)
    UpToDate,       // the published version is the same or older
    Declined,       // newer, and the user answered No
    Cancelled,      // the user stopped the download
    DownloadFailed, // the setup program could not be fetched, checked, saved or started
    SetupStarted,   // the setup program was downloaded, checked and started
};

struct UpdateCheckSettings {
    QUrl infoUrl;           // the update information file; empty: no check at all
    QString currentVersion; // the running program's version
    QString platformKey = CurrentPlatformKey();
    QString downloadFolder; // where the setup program is saved
    int infoTimeoutMs = 15000;  // the whole fetch of the information file
    int stallTimeoutMs = 30000; // the download ends when no data arrives for this long
    // The whole download of the setup program must keep at least this average speed: it
    // is given stallTimeoutMs plus its size at this speed, its size being the length the
    // server declares, or maxSetupBytes while none is known.
    qint64 minSetupBytesPerSecond = 32 * 1024;
    qint64 maxInfoBytes = 64 * 1024;
    qint64 maxSetupBytes = qint64(1) << 30;
    UpdateTransport transport = UpdateTransport::HttpsOnly;
};

// One check for a newer version, run in the background of the event loop: fetches the
// update information file and, only when it publishes a newer version, asks the user
// whether to upgrade, showing the published release message. On Yes it downloads the setup
// program with progress, checks its SHA-256 and starts it. When the check itself fails
// (no network, missing or malformed file, equal or older version) nothing is shown.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    UpdateChecker(UpdateCheckSettings settings, UserInteraction& ui, DownloadProgress& progress,
                  SetupLauncher& launcher, QObject* parent = nullptr);
    ~UpdateChecker() override;

    // Starts the one check of this object; later calls do nothing. Returns at once.
    void Start();
    // Set once finished() has been emitted.
    std::optional<UpdateOutcome> outcome() const { return outcome_; }

signals:
    void finished(qelvano::UpdateOutcome outcome);

private:
    void OnInfoData();
    void OnInfoFinished();
    // True when the server declares a body longer than `limit`.
    bool DeclaresMoreThan(qint64 limit) const;
    void AbortTooLarge();
    int SetupDeadlineMs(qint64 expectedBytes) const;
    void AskAndDownload(const UpdateInfo& info);
    // A GET that always goes to the network, with the given redirect rule and stall limit.
    QNetworkReply* Get(const QUrl& url, QNetworkRequest::RedirectPolicy redirects, int timeoutMs);
    void OnSetupData();
    void OnSetupFinished();
    void DiscardSetupFile();
    void FailDownload(const QString& text);
    void Finish(UpdateOutcome outcome);
    QString SetupFilePath() const;

    UpdateCheckSettings settings_;
    UserInteraction& ui_;
    DownloadProgress& progress_;
    SetupLauncher& launcher_;

    QNetworkAccessManager network_;
    QPointer<QNetworkReply> reply_;
    QTimer deadline_;
    bool started_ = false;
    bool tooLarge_ = false;
    bool tooSlow_ = false;
    bool cancelled_ = false;
    std::optional<UpdateOutcome> outcome_;

    QByteArray infoData_;
    std::optional<UpdateInfo> info_;
    std::unique_ptr<QSaveFile> setupFile_;
    QCryptographicHash setupHash_{QCryptographicHash::Sha256};
    qint64 setupBytes_ = 0;
};

} // namespace qelvano
