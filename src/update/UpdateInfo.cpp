#include "update/UpdateInfo.h"

#include "update/VersionNumber.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSysInfo>

namespace qelvano {

QString CurrentPlatformKey()
{
#if defined(Q_OS_WIN)
    const QString os = QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    const QString os = QStringLiteral("macos");
#else
    const QString os = QStringLiteral("linux");
#endif
    return os + u'-' + QSysInfo::buildCpuArchitecture();
}

bool IsAcceptableUpdateUrl(const QUrl& url, UpdateTransport transport)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme != u"http" || transport != UpdateTransport::LoopbackHttpForTests)
        return false;
    if (url.host().compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

std::optional<UpdateInfo> ParseUpdateInfo(const QByteArray& json, const QString& platformKey, UpdateTransport transport)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();

    UpdateInfo info;
    const QJsonValue version = root.value(u"version");
    if (!version.isString() || !VersionNumber::Parse(version.toString()))
        return std::nullopt;
    info.version = version.toString().trimmed();

    const QJsonValue message = root.value(u"message");
    if (!message.isUndefined() && !message.isString())
        return std::nullopt;
    info.message = message.toString();

    const QJsonObject setup = root.value(u"setup").toObject().value(platformKey).toObject();
    const QJsonValue url = setup.value(u"url");
    const QJsonValue sha256 = setup.value(u"sha256");
    if (!url.isString() || !sha256.isString())
        return std::nullopt;
    info.setupUrl = QUrl(url.toString(), QUrl::StrictMode);
    if (!IsAcceptableUpdateUrl(info.setupUrl, transport))
        return std::nullopt;
    const QString hex = sha256.toString();
    if (hex.size() != 64)
        return std::nullopt;
    for (QChar c : hex)
        if (!(c >= u'0' && c <= u'9') && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
            return std::nullopt;
    info.setupSha256 = QByteArray::fromHex(hex.toLatin1());
    return info;
}

} // namespace qelvano
