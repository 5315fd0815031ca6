#include "update/UpdateChecker.h"

#include "platform/UserInteraction.h"
#include "update/DownloadProgress.h"
#include "update/SetupLauncher.h"
#include "update/VersionNumber.h"

#include <QDir>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace qelvano {

namespace {

// How much a transfer may hold in memory before the network stops reading from the server:
// the transfer goes on as it is taken out (to the file, or checked against the cap), so
// an oversized or endless answer never piles up in memory.
constexpr qint64 kReadBufferBytes = 256 * 1024;

bool IsLoopbackHost(const QString& host)
{
    const QHostAddress address(host);
    return host.compare(u"localhost", Qt::CaseInsensitive) == 0 || (!address.isNull() && address.isLoopback());
}

// Only the version comparison is made here; texts for the user stay in this file.
QString UpgradeQuestion(const UpdateInfo& info, const QString& currentVersion)
{
    QString text = QStringLiteral(u"发现 Qelvano 的新版本 %1（当前版本 %2）。").arg(info.version, currentVersion);
    if (!info.message.trimmed().isEmpty())
        text += u"\n\n"_qs + info.message;
    text += u"\n\n是否现在下载并安装新版本？"_qs;
    return text;
}

} // namespace

UpdateChecker::UpdateChecker(UpdateCheckSettings settings, UserInteraction& ui, DownloadProgress& progress,
                             SetupLauncher& launcher, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), ui_(ui), progress_(progress), launcher_(launcher)
{
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        if (reply_) {
            tooSlow_ = true;
            reply_->abort();
        }
    });
}

UpdateChecker::~UpdateChecker()
{
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
    if (setupFile_)
        setupFile_->cancelWriting();
}

void UpdateChecker::Start()
{
    if (started_)
        return;
    started_ = true;
    // An address that is not HTTPS is never contacted: the published checksum would prove
    // nothing (the build refuses such an address too).
    if (!IsAcceptableUpdateUrl(settings_.infoUrl, settings_.transport) || !VersionNumber::Parse(settings_.currentVersion)) {
        // Reported from the event loop like every other outcome.
        QTimer::singleShot(0, this, [this] { Finish(UpdateOutcome::Disabled); });
        return;
    }
    reply_ = Get(settings_.infoUrl, QNetworkRequest::NoLessSafeRedirectPolicy, settings_.infoTimeoutMs);
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        if (DeclaresMoreThan(settings_.maxInfoBytes))
            AbortTooLarge();
    });
    connect(reply_, &QNetworkReply::readyRead, this, &UpdateChecker::OnInfoData);
    connect(reply_, &QNetworkReply::finished, this, &UpdateChecker::OnInfoFinished);
    deadline_.start(settings_.infoTimeoutMs);
}

bool UpdateChecker::DeclaresMoreThan(qint64 limit) const
{
    if (!reply_)
        return false;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() && length.toLongLong() > limit;
}

void UpdateChecker::AbortTooLarge()
{
    if (!reply_)
        return;
    tooLarge_ = true;
    reply_->abort();
}

void UpdateChecker::OnInfoData()
{
    if (!reply_ || tooLarge_)
        return;
    // Taken out piece by piece, so the network never holds more than its small buffer.
    infoData_ += reply_->read(settings_.maxInfoBytes + 1 - infoData_.size());
    if (infoData_.size() > settings_.maxInfoBytes)
        AbortTooLarge();
}

int UpdateChecker::SetupDeadlineMs(qint64 expectedBytes) const
{
    const qint64 rate = std::max<qint64>(settings_.minSetupBytesPerSecond, 1);
    const qint64 ms = qint64(settings_.stallTimeoutMs) + expectedBytes / rate * 1000 + (expectedBytes % rate) * 1000 / rate;
    return int(std::min<qint64>(ms, std::numeric_limits<int>::max()));
}

QNetworkReply* UpdateChecker::Get(const QUrl& url, QNetworkRequest::RedirectPolicy redirects, int timeoutMs)
{
    if (IsLoopbackHost(url.host()))
        network_.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, redirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(timeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString(u"Qelvano/"_qs + settings_.currentVersion));
    QNetworkReply* reply = network_.get(request);
    reply->setReadBufferSize(kReadBufferBytes);
    return reply;
}

void UpdateChecker::OnInfoFinished()
{
    deadline_.stop();
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();

    if (!tooLarge_ && reply->error() == QNetworkReply::NoError) {
        // Whatever arrived with the end of the transfer.
        infoData_ += reply->read(settings_.maxInfoBytes + 1 - infoData_.size());
        tooLarge_ = infoData_.size() > settings_.maxInfoBytes;
    }
    if (tooLarge_)
        return Finish(UpdateOutcome::Malformed);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || (status != 0 && status != 200))
        return Finish(UpdateOutcome::Unavailable);
    const auto info = ParseUpdateInfo(infoData_, settings_.platformKey, settings_.transport);
    infoData_.clear();
    if (!info)
        return Finish(UpdateOutcome::Malformed);
    if (!IsNewerVersion(info->version, settings_.currentVersion))
        return Finish(UpdateOutcome::UpToDate);
    AskAndDownload(*info);
}

void UpdateChecker::AskAndDownload(const UpdateInfo& info)
{
    if (!ui_.AskYesNo(UpgradeQuestion(info, settings_.currentVersion)))
        return Finish(UpdateOutcome::Declined);
    info_ = info;

    const QString path = SetupFilePath();
    if (!QDir().mkpath(settings_.downloadFolder))
        return FailDownload(QStringLiteral(u"无法保存新版本的安装程序：无法建立文件夹 %1。")
                                .arg(QDir::toNativeSeparators(settings_.downloadFolder)));
    setupFile_ = std::make_unique<QSaveFile>(path);
    if (!setupFile_->open(QIODevice::WriteOnly))
        return FailDownload(QStringLiteral(u"无法保存新版本的安装程序：%1\n%2")
                                .arg(QDir::toNativeSeparators(path), setupFile_->errorString()));

    // Every hop of a redirect must still be an address a setup program may come from.
    reply_ = Get(info.setupUrl, QNetworkRequest::UserVerifiedRedirectPolicy, settings_.stallTimeoutMs);
    connect(reply_, &QNetworkReply::redirected, this, [this](const QUrl& url) {
        if (!reply_)
            return;
        if (IsAcceptableUpdateUrl(url, settings_.transport))
            emit reply_->redirectAllowed();
        else
            reply_->abort();
    });
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        if (DeclaresMoreThan(settings_.maxSetupBytes))
            return AbortTooLarge();
        // A declared length sets the time the whole download may take.
        const QVariant length = reply_ ? reply_->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        if (length.isValid())
            deadline_.start(SetupDeadlineMs(length.toLongLong()));
    });
    connect(reply_, &QNetworkReply::readyRead, this, &UpdateChecker::OnSetupData);
    connect(reply_, &QNetworkReply::downloadProgress, this,
            [this](qint64 received, qint64 total) { progress_.Advance(received, total > 0 ? total : -1); });
    connect(reply_, &QNetworkReply::finished, this, &UpdateChecker::OnSetupFinished);
    tooSlow_ = false;
    deadline_.start(SetupDeadlineMs(settings_.maxSetupBytes));
    progress_.Begin(QStringLiteral(u"正在下载 Qelvano %1 的安装程序……").arg(info.version), [this] {
        cancelled_ = true;
        if (reply_)
            reply_->abort();
    });
}

void UpdateChecker::OnSetupData()
{
    if (!reply_ || !setupFile_)
        return;
    if (tooLarge_)
        return;
    // Never more than the network's small buffer at a time, written out at once.
    const QByteArray data = reply_->readAll();
    setupBytes_ += data.size();
    if (setupBytes_ > settings_.maxSetupBytes)
        return AbortTooLarge();
    setupHash_.addData(data);
    if (setupFile_->write(data) != data.size())
        reply_->abort(); // the save error is reported when the reply finishes
}

void UpdateChecker::OnSetupFinished()
{
    QNetworkReply* reply = reply_;
    if (!reply)
        return;
    if (reply->error() == QNetworkReply::NoError)
        OnSetupData(); // whatever arrived with the end of the transfer
    reply_ = nullptr;
    deadline_.stop();
    reply->deleteLater();
    progress_.End();

    if (cancelled_) {
        DiscardSetupFile();
        return Finish(UpdateOutcome::Cancelled);
    }
    if (tooLarge_)
        return FailDownload(u"无法下载新版本的安装程序：文件大小超出预期。\n\n请稍后再试。"_qs);
    if (tooSlow_)
        return FailDownload(u"无法下载新版本的安装程序：网络太慢，下载没有在预定的时间内完成。\n\n请稍后再试。"_qs);
    if (!setupFile_ || setupFile_->error() != QFileDevice::NoError)
        return FailDownload(QStringLiteral(u"无法保存新版本的安装程序：%1\n%2")
                                .arg(QDir::toNativeSeparators(setupFile_->fileName()), setupFile_->errorString()));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || (status != 0 && status != 200))
        return FailDownload(QStringLiteral(u"无法下载新版本的安装程序：%1\n\n请检查网络连接后再试。")
                                .arg(reply->errorString()));
    if (setupHash_.result() != info_->setupSha256)
        return FailDownload(u"下载的安装程序不完整或与发布的不一致，没有启动。\n\n请稍后再试。"_qs);

    const QString path = setupFile_->fileName();
    if (!setupFile_->commit())
        return FailDownload(QStringLiteral(u"无法保存新版本的安装程序：%1\n%2")
                                .arg(QDir::toNativeSeparators(path), setupFile_->errorString()));
    setupFile_.reset();
    if (!launcher_.Launch(path))
        return FailDownload(QStringLiteral(u"无法启动新版本的安装程序：%1\n\n请手动运行该文件。")
                                .arg(QDir::toNativeSeparators(path)));
    Finish(UpdateOutcome::SetupStarted);
}

void UpdateChecker::DiscardSetupFile()
{
    if (setupFile_) {
        setupFile_->cancelWriting();
        setupFile_.reset(); // removes the partly written file
    }
}

void UpdateChecker::FailDownload(const QString& text)
{
    DiscardSetupFile();
    // The user asked for the upgrade, so a failure from here on is told.
    ui_.ShowWarning(text);
    Finish(UpdateOutcome::DownloadFailed);
}

void UpdateChecker::Finish(UpdateOutcome outcome)
{
    if (outcome_)
        return;
    outcome_ = outcome;
    emit finished(outcome);
}

QString UpdateChecker::SetupFilePath() const
{
    // The name the server gives the file, when it is a plain one; never a path of its own.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._+-]{0,127}$"));
    QString name = info_->setupUrl.fileName();
    if (!plainName.match(name).hasMatch() || name.contains(u".."_qs))
        name = u"QelvanoSetup-"_qs + info_->version;
    return QDir(settings_.downloadFolder).filePath(name);
}

} // namespace qelvano
