#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace qelvano {

// The update information file published on the update server: UTF-8 JSON, one object.
//
//   {
//     "version": "1.3.2.0",
//     "message": "版本1.3.2.0：\r\n\r\n● 新增……",
//     "setup": {
//       "windows-x86_64": { "url": "https://…/QelvanoSetup-1.3.2.0.exe", "sha256": "<64 hex digits>" },
//       "linux-x86_64":   { "url": "https://…/qelvano_1.3.2.0_amd64.deb", "sha256": "<64 hex digits>" }
//     }
//   }
//
// "version" is the published dotted version; "message" the release message shown when the
// user is asked to upgrade (optional, may hold line breaks); "setup" the setup program of
// each platform, keyed as CurrentPlatformKey() gives it, with the SHA-256 of the file so a
// damaged or altered download is never started. Unknown keys are ignored, so the format can
// grow without breaking older versions.
struct UpdateInfo {
    QString version;
    QString message;
    QUrl setupUrl;
    QByteArray setupSha256; // 32 bytes
};

// "windows-x86_64", "linux-x86_64", …: the operating system and the build's processor.
QString CurrentPlatformKey();

// Which addresses the update check may fetch from. Only HTTPS: over plain HTTP anyone on the
// way could replace the information file, the SHA-256 it publishes and the setup program
// together, so the checksum would prove nothing. The update tests serve plain HTTP on this
// computer's loopback address and say so with LoopbackHttpForTests; the program itself
// always uses HttpsOnly, and nothing it reads (settings file, environment) can change that.
enum class UpdateTransport { HttpsOnly, LoopbackHttpForTests };

// Nothing when the text is not such a file, when its version is not a dotted version, or
// when it offers no usable setup program for `platformKey`.
std::optional<UpdateInfo> ParseUpdateInfo(const QByteArray& json, const QString& platformKey,
                                          UpdateTransport transport = UpdateTransport::HttpsOnly);

// An absolute HTTPS address with a host; under LoopbackHttpForTests also plain HTTP to
// 127.0.0.1, ::1 or localhost.
bool IsAcceptableUpdateUrl(const QUrl& url, UpdateTransport transport = UpdateTransport::HttpsOnly);

} // namespace qelvano
