/*
 * Checks how ParseUpdateInfo turns a JSON update-information file into a version, a message and
 * this platform's download address with its SHA-256 checksum, and which files it refuses. It also
 * checks which download addresses IsAcceptableUpdateUrl allows under each UpdateTransport mode.
 * Every test parses for the linux-x86_64 platform, and every well-formed file comes from InfoFile.
 */
#include "support/QtPrinters.h"
#include "update/UpdateInfo.h"

#include <gtest/gtest.h>

namespace {

using qelvano::ParseUpdateInfo;

// Must match the key InfoFile writes under "setup", or every file built by InfoFile would lack
// this platform's setup.
const QString kPlatform = u"linux-x86_64"_qs;
// A lowercase hex string of 64 characters, so it equals what toHex() gives back after parsing; the
// refusal cases cut it to 63 characters or replace it with 'g's.
const QByteArray kSha = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// An information file; `version`, `url` and `message` are JSON values.
QByteArray InfoFile(const QByteArray& version, const QByteArray& url, const QByteArray& sha = kSha,
                    const QByteArray& message = "\"版本1.3.2.0：\\r\\n\\r\\n● 修正\"")
{
    // The "unknown" array is in every file, and the first test still parses, so keys the parser
    // does not know are ignored.
    return "{\"version\": " + version + ", \"message\": " + message + ", \"unknown\": [1, 2]"
        + ", \"setup\": {\"linux-x86_64\": {\"url\": " + url + ", \"sha256\": \"" + sha + "\"}}}";
}

TEST(UpdateInfo, ReadsVersionMessageAndThisPlatformsSetup)
{
    // The default message is written with JSON escapes, so the parser must decode \r\n into CR LF,
    // as the check below shows.
    const auto info = ParseUpdateInfo(
        InfoFile("\"1.3.2.0\"", "\"https://update.example.com/qelvano/qelvano_1.3.2.0_amd64.deb\""),
        kPlatform);
    // Stops here so the checks below never dereference an empty result.
    ASSERT_TRUE(info);
    EXPECT_EQ(info->version, u"1.3.2.0"_qs);
    EXPECT_EQ(info->message, u"版本1.3.2.0：\r\n\r\n● 修正"_qs);
    EXPECT_EQ(info->setupUrl, QUrl(u"https://update.example.com/qelvano/qelvano_1.3.2.0_amd64.deb"_qs));
    // setupSha256 holds raw bytes, which is why it goes back to hex before being compared with
    // kSha.
    EXPECT_EQ(info->setupSha256.toHex(), kSha);
}

TEST(UpdateInfo, RefusesFilesThatCannotBeTrusted)
{
    const QByteArray https = "\"https://update.example.com/s.deb\"";
    // Each entry is a label plus file contents, and every one must be refused; many change only
    // one field of an otherwise valid InfoFile.
    const std::pair<const char*, QByteArray> cases[] = {
        {"not JSON", "version=1.3.2.0"},
        {"an HTML error page", "<html><body>404</body></html>"},
        {"an array", "[\"1.3.2.0\"]"},
        {"empty", ""},
        {"no version", "{\"setup\": {}}"},
        {"version as number", InfoFile("1.4", https)},
        {"version not dotted", InfoFile("\"1.3.2-beta\"", https)},
        {"message not text", InfoFile("\"1.3.2.0\"", https, kSha, "5")},
        {"no setup for this platform", "{\"version\": \"1.3.2.0\", \"setup\": {\"windows-x86_64\": {\"url\": "
                                           + https + ", \"sha256\": \"" + kSha + "\"}}}"},
        {"setup over plain HTTP from afar", InfoFile("\"1.3.2.0\"", "\"http://update.example.com/s.deb\"")},
        {"setup by FTP", InfoFile("\"1.3.2.0\"", "\"ftp://update.example.com/s.deb\"")},
        {"relative setup address", InfoFile("\"1.3.2.0\"", "\"s.deb\"")},
        {"short checksum", InfoFile("\"1.3.2.0\"", https, kSha.left(63))},
        {"checksum not hex", InfoFile("\"1.3.2.0\"", https, QByteArray(64, 'g'))},
    };
    // The label is streamed into the failure message so a failing case can be named.
    for (const auto& [what, json] : cases)
        EXPECT_FALSE(ParseUpdateInfo(json, kPlatform)) << what;
}

// Only HTTPS, whatever the host; plain HTTP to this computer only where a test asks for it.
TEST(UpdateInfo, OnlyHttpsAddressesAreFetched)
{
    using qelvano::UpdateTransport;
    struct Case {
        const char* url;
        bool shipped;  // accepted by the program
        bool forTests; // accepted by the tests' local server
    };
    // The second entry shows the scheme is matched without regard to case, and the empty and
    // scheme-relative addresses must fail in every mode.
    const Case cases[] = {
        {"https://example.com/a.exe", true, true},
        {"HTTPS://example.com/a.exe", true, true},
        {"https://127.0.0.1/a.exe", true, true},
        {"http://127.0.0.1:8080/a.exe", false, true},
        {"http://localhost/a.exe", false, true},
        {"http://[::1]/a.exe", false, true},
        {"http://example.com/a.exe", false, false},
        {"http://192.168.1.5/a.exe", false, false},
        {"ftp://example.com/a.exe", false, false},
        {"file:///tmp/a.exe", false, false},
        {"//example.com/a.exe", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(qelvano::IsAcceptableUpdateUrl(url), c.shipped) << c.url;
        EXPECT_EQ(qelvano::IsAcceptableUpdateUrl(url, UpdateTransport::HttpsOnly), c.shipped) << c.url;
        EXPECT_EQ(qelvano::IsAcceptableUpdateUrl(url, UpdateTransport::LoopbackHttpForTests), c.forTests) << c.url;
    }
    // Checks that ParseUpdateInfo enforces the same transport rule: the default refuses a loopback
    // HTTP setup address, and only the test mode accepts it.
    const QByteArray loopback = InfoFile("\"1.3.2.0\"", "\"http://127.0.0.1:8080/s.deb\"");
    EXPECT_FALSE(ParseUpdateInfo(loopback, kPlatform));
    EXPECT_TRUE(ParseUpdateInfo(loopback, kPlatform, UpdateTransport::LoopbackHttpForTests));
}

} // namespace
