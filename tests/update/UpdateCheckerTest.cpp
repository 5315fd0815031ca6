// The update check against a small HTTP server on 127.0.0.1 started by the test itself.
#include "LocalHttpServer.h"
#include "support/QtPrinters.h"
#include "support/ScriptedInteraction.h"
#include "update/DownloadProgress.h"
#include "update/SetupLauncher.h"
#include "update/UpdateChecker.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using qelvano::UpdateChecker;
using qelvano::UpdateCheckSettings;
using qelvano::UpdateOutcome;
using qelvano::testing::LocalHttpServer;
using qelvano::testing::ScriptedInteraction;
using Kind = ScriptedInteraction::Kind;

// Outcomes are compared as names through EXPECT_STREQ so that a failure prints readable words; "?"
// covers values outside the switch.
const char* Name(UpdateOutcome o)
{
    switch (o) {
    case UpdateOutcome::Disabled: return "Disabled";
    case UpdateOutcome::Unavailable: return "Unavailable";
    case UpdateOutcome::Malformed: return "Malformed";
    case UpdateOutcome::UpToDate: return "UpToDate";
    case UpdateOutcome::Declined: return "Declined";
    case UpdateOutcome::Cancelled: return "Cancelled";
    case UpdateOutcome::DownloadFailed: return "DownloadFailed";
    case UpdateOutcome::SetupStarted: return "SetupStarted";
    }
    return "?";
}

// Creates the application object on first use and keeps it for the rest of the process; argc and
// argv are static because QCoreApplication keeps references to them.
void EnsureCoreApplication()
{
    static int argc = 1;
    static char name[] = "update_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Records what the checker reports about the download and keeps the cancel callback handed to
// Begin, so a test can call it from inside Advance.
struct RecordingProgress : qelvano::DownloadProgress {
    QStringList texts;
    // -1 and -2 are values no real report gives, so a test can tell whether Advance ran at all.
    qint64 lastReceived = -1, lastTotal = -2;
    int ends = 0;
    bool cancelOnFirstAdvance = false;
    std::function<void()> cancel;

    void Begin(const QString& text, std::function<void()> c) override
    {
        texts << text;
        cancel = std::move(c);
    }
    void Advance(qint64 received, qint64 total) override
    {
        lastReceived = received;
        lastTotal = total;
        // Cancels once, on the first progress report, and clears the flag so later reports do not
        // cancel again.
        if (cancelOnFirstAdvance && cancel) {
            cancelOnFirstAdvance = false;
            cancel();
        }
    }
    void End() override { ++ends; }
};

// Reads the file at the moment of launch, so a test can check which bytes were on disk when setup
// started; `succeed` picks the result Launch reports.
struct RecordingLauncher : qelvano::SetupLauncher {
    QStringList launched;
    QByteArray contentAtLaunch;
    bool succeed = true;
    bool Launch(const QString& path) override
    {
        launched << path;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            contentAtLaunch = file.readAll();
        return succeed;
    }
};

// 22 bytes repeated 5,000 times make a 110,000-byte setup body.
const QByteArray kSetup = QByteArray("MZ fake setup program ") .repeated(5000);

// A lower-case hex digest, the form Publish writes into the sha256 field.
QByteArray Sha256Hex(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// The case tables arrange the fixture from outside, so its members are public.
class UpdateCheckerTest : public ::testing::Test {
public:
    // The application object must exist before the server's socket is made.
    struct CoreApplication {
        // `application` is the first member, so it is built before `server`, whose QTcpServer
        // needs it.
        CoreApplication() { EnsureCoreApplication(); }
    } application;

    // Publishes an information file for `version` whose setup program is at /setup/<name>.
    void Publish(const QByteArray& version, const QByteArray& sha = Sha256Hex(kSetup),
                 const QString& setupName = u"qelvano_9.0.0.0_amd64.deb"_qs)
    {
        // The message carries JSON escapes for CR LF, which decode to real line breaks, so a test
        // can check that the message reaches the question unchanged; the setup entry sits under
        // settings.platformKey and points back at this server.
        const QByteArray json = "{\"version\": \"" + version + "\", \"message\": \"版本" + version
            + "：\\r\\n\\r\\n● 新的功能\", \"setup\": {\"" + settings.platformKey.toUtf8() + "\": {\"url\": \""
            + server.url(u"/setup/"_qs + setupName).toEncoded() + "\", \"sha256\": \"" + sha + "\"}}}";
        // Both routes are replaced on each call, so a case can change one of them afterwards.
        server.route(u"/update.json"_qs, {200, json});
        server.route(u"/setup/"_qs + setupName, {200, kSetup});
    }

    // A new checker is built for each call, so changes to settings take effect; the loop ends on
    // finished or after boundMs, whichever comes first.
    UpdateOutcome Check(int boundMs = 10000)
    {
        UpdateChecker checker(settings, ui, progress, launcher);
        QEventLoop loop;
        QObject::connect(&checker, &UpdateChecker::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(boundMs, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        checker.Start();
        // When Start has already settled the outcome, the loop is skipped, because a quit sent
        // before exec would be lost and the wait would last until the bound.
        if (!checker.outcome())
            loop.exec();
        elapsedMs = clock.elapsed();
        EXPECT_TRUE(checker.outcome()) << "no outcome within " << boundMs << " ms";
        // After a timeout the expectation above reports it, and Disabled only gives the caller a
        // value.
        return checker.outcome().value_or(UpdateOutcome::Disabled);
    }

    // Hidden files are listed too, so a leftover partial file with a dot name is still caught.
    QStringList DownloadedFiles() const { return QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden); }

    LocalHttpServer server;
    QTemporaryDir downloads;
    // `server` and `downloads` are declared before `settings`, so both exist when this initializer
    // reads them.
    UpdateCheckSettings settings = [this] {
        UpdateCheckSettings s;
        s.infoUrl = server.url(u"/update.json"_qs);
        s.currentVersion = u"1.3.1.0"_qs;
        s.downloadFolder = downloads.path();
        s.infoTimeoutMs = 1000; // short, with room for a busy machine
        s.stallTimeoutMs = 1000;
        s.transport = qelvano::UpdateTransport::LoopbackHttpForTests; // the server here speaks plain HTTP
        return s;
    }();
    ScriptedInteraction ui;
    RecordingProgress progress;
    RecordingLauncher launcher;
    qint64 elapsedMs = 0;
};

// Whenever the check itself does not find a newer version, the user sees nothing at all.
TEST_F(UpdateCheckerTest, ShowsNothingUnlessANewerVersionIsPublished)
{
    struct Case {
        const char* what;
        std::function<void(UpdateCheckerTest&)> arrange;
        UpdateOutcome expected;
    };
    const Case cases[] = {
        {"equal version", [](auto& t) { t.Publish("1.3.1.0"); }, UpdateOutcome::UpToDate},
        {"equal, written shorter", [](auto& t) { t.Publish("1.3.1"); }, UpdateOutcome::UpToDate},
        {"older version", [](auto& t) { t.Publish("1.2.9.9"); }, UpdateOutcome::UpToDate},
        {"malformed file", [](auto& t) { t.server.route(u"/update.json"_qs, {200, "<html>维护中</html>"}); },
         UpdateOutcome::Malformed},
        {"oversized file", [](auto& t) { t.server.route(u"/update.json"_qs, {200, QByteArray(200000, ' ')}); },
         UpdateOutcome::Malformed},
        {"missing file", [](auto&) {}, UpdateOutcome::Unavailable},
        {"server error", [](auto& t) { t.server.route(u"/update.json"_qs, {500, "{}"}); }, UpdateOutcome::Unavailable},
        {"unreachable server",
         [](auto& t) {
             // A port that just stopped listening, so the connection is refused rather than left
             // waiting.
             t.settings.infoUrl = QUrl(QStringLiteral("http://127.0.0.1:%1/update.json").arg(qelvano::testing::ClosedPort()));
         },
         UpdateOutcome::Unavailable},
        {"server that never answers",
         [](auto& t) {
             // Accepts the connection and never replies, so only infoTimeoutMs can end the wait.
             t.server.route(u"/update.json"_qs, {200, {}, LocalHttpServer::Behaviour::Silent});
         },
         UpdateOutcome::Unavailable},
        {"no address configured", [](auto& t) { t.settings.infoUrl = QUrl(); }, UpdateOutcome::Disabled},
        {"program version unknown",
         [](auto& t) {
             // A newer version is published, yet an empty current version must still disable the
             // check before anything is shown.
             t.Publish("9.0.0.0");
             t.settings.currentVersion = QString();
         },
         UpdateOutcome::Disabled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.events.clear();
        settings.infoUrl = server.url(u"/update.json"_qs);
        settings.currentVersion = u"1.3.1.0"_qs;
        server.route(u"/update.json"_qs, {404, "not found"});
        c.arrange(*this);
        EXPECT_STREQ(Name(Check()), Name(c.expected));
        // No case may reach the user: no messages, no progress, no launch and no file in the
        // download folder.
        EXPECT_TRUE(ui.events.empty());
        EXPECT_TRUE(progress.texts.isEmpty());
        EXPECT_TRUE(launcher.launched.isEmpty());
        EXPECT_TRUE(DownloadedFiles().isEmpty());
        // A slow or dead server costs the bounded wait, never more.
        EXPECT_LT(elapsedMs, 5000);
    }
}

TEST_F(UpdateCheckerTest, NewerVersionAsksWithThePublishedMessageAndNoDownloadsNothing)
{
    Publish("1.3.10.0"); // newer: 10 > 1 part by part
    // A single scripted No, so the question is the only event expected.
    ui.answers = {false};
    EXPECT_STREQ(Name(Check()), Name(UpdateOutcome::Declined));
    ASSERT_EQ(ui.texts(Kind::Question).size(), 1);
    const QString question = ui.texts(Kind::Question)[0];
    EXPECT_TRUE(question.contains(u"1.3.10.0"_qs) && question.contains(u"1.3.1.0"_qs)) << question.toStdString();
    // The published message, with its line breaks decoded, must be quoted in the question.
    EXPECT_TRUE(question.contains(u"版本1.3.10.0：\r\n\r\n● 新的功能"_qs)) << question.toStdString();
    EXPECT_EQ(ui.events.size(), 1u);
    // Declining must not even request the setup program.
    EXPECT_EQ(server.requestCount(u"/setup/qelvano_9.0.0.0_amd64.deb"_qs), 0);
    EXPECT_TRUE(launcher.launched.isEmpty());
}

TEST_F(UpdateCheckerTest, YesDownloadsChecksAndStartsTheSetupProgram)
{
    Publish("9.0.0.0");
    ui.answers = {true};
    EXPECT_STREQ(Name(Check()), Name(UpdateOutcome::SetupStarted));
    EXPECT_EQ(ui.events.size(), 1u); // the question only
    ASSERT_EQ(launcher.launched.size(), 1);
    // Saved under the published file name directly inside the download folder.
    EXPECT_EQ(launcher.launched[0], QDir(downloads.path()).filePath(u"qelvano_9.0.0.0_amd64.deb"_qs));
    EXPECT_EQ(launcher.contentAtLaunch, kSetup);
    EXPECT_EQ(progress.texts.size(), 1);
    // The last report covers all 110,000 bytes with the total known, as this route declares its
    // length.
    EXPECT_EQ(progress.lastReceived, kSetup.size());
    EXPECT_EQ(progress.lastTotal, kSetup.size());
    EXPECT_EQ(progress.ends, 1);
}

// After the user said Yes, every failure of the download is told and leaves no file behind.
TEST_F(UpdateCheckerTest, FailedDownloadsAreToldAndLeaveNothingBehind)
{
    struct Case {
        const char* what;
        std::function<void(UpdateCheckerTest&)> arrange;
        UpdateOutcome expected;
        bool warned;
    };
    const Case cases[] = {
        {"damaged download", [](auto& t) { t.Publish("9.0.0.0", Sha256Hex("something else")); },
         UpdateOutcome::DownloadFailed, true},
        {"setup missing on the server",
         [](auto& t) {
             t.Publish("9.0.0.0");
             t.server.route(u"/setup/qelvano_9.0.0.0_amd64.deb"_qs, {404, "gone"});
         },
         UpdateOutcome::DownloadFailed, true},
        {"download stalls",
         [](auto& t) {
             t.Publish("9.0.0.0");
             t.server.route(u"/setup/qelvano_9.0.0.0_amd64.deb"_qs,
                            {200, kSetup, LocalHttpServer::Behaviour::StallHalfway});
         },
         UpdateOutcome::DownloadFailed, true},
        {"setup cannot be started",
         [](auto& t) {
             t.Publish("9.0.0.0");
             t.launcher.succeed = false;
         },
         UpdateOutcome::DownloadFailed, true},
        {"user cancels",
         [](auto& t) {
             t.Publish("9.0.0.0");
             t.server.route(u"/setup/qelvano_9.0.0.0_amd64.deb"_qs,
                            {200, kSetup, LocalHttpServer::Behaviour::StallHalfway});
             // The setup route stalls after half its body, so the cancel on the first progress
             // report lands while the download is still open.
             t.progress.cancelOnFirstAdvance = true;
         },
         UpdateOutcome::Cancelled, false},
        {"name with a path in it",
         [](auto& t) { t.Publish("9.0.0.0", Sha256Hex(kSetup), u"..%2F..%2Fevil.deb"_qs); },
         UpdateOutcome::SetupStarted, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Deleting the folder clears any file left by an earlier case.
        QDir(downloads.path()).removeRecursively();
        ui.events.clear();
        // Every case answers Yes to the question, so the download itself is what succeeds or
        // fails.
        ui.answers = {true};
        // Fresh recorders for each case, which also sets the launcher's succeed flag back to true.
        launcher = RecordingLauncher();
        progress = RecordingProgress();
        c.arrange(*this);
        EXPECT_STREQ(Name(Check()), Name(c.expected));
        EXPECT_EQ(ui.texts(Kind::Warning).size(), c.warned ? 1 : 0);
        // Progress is ended exactly once on every path, cancel included.
        EXPECT_EQ(progress.ends, 1);
        EXPECT_LT(elapsedMs, 5000);
        if (c.expected == UpdateOutcome::SetupStarted) {
            // Saved under a plain name of its own inside the download folder.
            ASSERT_EQ(launcher.launched.size(), 1);
            EXPECT_EQ(QFileInfo(launcher.launched[0]).absolutePath(), QDir(downloads.path()).absolutePath());
        } else if (launcher.succeed) {
            EXPECT_TRUE(launcher.launched.isEmpty());
            EXPECT_TRUE(DownloadedFiles().isEmpty()) << DownloadedFiles().join(u' ').toStdString();
        }
    }
}

// An answer far over its cap, declared or not, is dropped as soon as the cap is passed:
// the server gets to send little more than what the system buffers on the way.
TEST_F(UpdateCheckerTest, OversizedAnswersStopAtTheCap)
{
    // 256 MiB on offer, far over the 1 MiB cap set below.
    constexpr qint64 kHuge = qint64(256) << 20;
    // The cap plus what the two sockets buffer on the way (up to 6 MiB seen on Linux
    // loopback), with room; without the small read buffer the whole body could arrive.
    constexpr qint64 kMostSent = qint64(24) << 20;
    const QString setupPath = u"/setup/qelvano_9.0.0.0_amd64.deb"_qs;
    struct Case {
        const char* what;
        bool setup; // the setup program, else the information file
        bool declareLength;
        qint64 declared;
        UpdateOutcome expected;
    };
    const Case cases[] = {
        {"information file, no length declared", false, false, -1, UpdateOutcome::Malformed},
        {"information file, 1 GiB declared", false, true, qint64(1) << 30, UpdateOutcome::Malformed},
        {"setup program, no length declared", true, false, -1, UpdateOutcome::DownloadFailed},
        {"setup program, 2 GiB declared", true, true, qint64(2) << 30, UpdateOutcome::DownloadFailed},
    };
    // A 1 MiB cap: the declared lengths of 1 GiB and 2 GiB are already over it, while the
    // undeclared ones pass it only as bytes arrive.
    settings.maxSetupBytes = qint64(1) << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(downloads.path()).removeRecursively();
        ui.events.clear();
        ui.answers = {true};
        // Publish restores both routes, then the case replaces one of them with the huge stream.
        Publish("9.0.0.0");
        LocalHttpServer::Route huge{200, {}, LocalHttpServer::Behaviour::Stream};
        huge.streamBytes = kHuge;
        huge.declareLength = c.declareLength;
        huge.declaredBytes = c.declared;
        server.route(c.setup ? setupPath : u"/update.json"_qs, huge);
        // streamed_ counts over all requests, so each case measures only the difference from here.
        const qint64 before = server.streamedBytes();

        EXPECT_STREQ(Name(Check()), Name(c.expected));
        // Fewer than 24 MiB of the 256 MiB may leave the server.
        EXPECT_LT(server.streamedBytes() - before, kMostSent);
        EXPECT_LT(elapsedMs, 5000);
        if (c.setup) {
            ASSERT_EQ(ui.texts(Kind::Warning).size(), 1);
            // A setup program over the cap is told through one warning with the expected wording;
            // for the information file nothing is shown, as with any failed check.
            EXPECT_TRUE(ui.texts(Kind::Warning)[0].contains(u"文件大小超出预期"_qs)) << ui.texts(Kind::Warning)[0].toStdString();
        } else {
            EXPECT_TRUE(ui.events.empty());
        }
        EXPECT_TRUE(launcher.launched.isEmpty());
        EXPECT_TRUE(DownloadedFiles().isEmpty());
        // Let the server see the closed connection before the next case.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// A server that keeps sending a byte now and then never trips the stall timer; the whole
// transfer still ends within the time its size allows.
TEST_F(UpdateCheckerTest, SlowTransfersEndAtTheirDeadline)
{
    const QString setupPath = u"/setup/qelvano_9.0.0.0_amd64.deb"_qs;
    struct Case {
        const char* what;
        bool setup;
        bool declareLength;
        UpdateOutcome expected;
    };
    const Case cases[] = {
        {"information file", false, true, UpdateOutcome::Unavailable},
        {"setup program of a declared length", true, true, UpdateOutcome::DownloadFailed},
        {"setup program of no declared length", true, false, UpdateOutcome::DownloadFailed},
    };
    // 2,000 bytes at 1,000 bytes a second or faster: 1 s of grace plus 2 s. A byte every
    // 50 ms would take 100 s.
    settings.minSetupBytesPerSecond = 1000;
    // The cap equals the dripped body's 2,000 bytes, so only the rate deadline can end these
    // transfers.
    settings.maxSetupBytes = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(downloads.path()).removeRecursively();
        ui.events.clear();
        ui.answers = {true};
        Publish("9.0.0.0");
        LocalHttpServer::Route drip{200, {}, LocalHttpServer::Behaviour::Drip};
        drip.streamBytes = 2000;
        drip.declareLength = c.declareLength;
        // A byte every 50 ms is slow overall but frequent enough that the 1,000 ms stall timer
        // never fires.
        drip.dripMs = 50;
        server.route(c.setup ? setupPath : u"/update.json"_qs, drip);

        // A 15 s bound leaves room to see the check overrun the 6 s limit below instead of being
        // cut off by the bound.
        EXPECT_STREQ(Name(Check(15000)), Name(c.expected));
        EXPECT_LT(elapsedMs, 6000);
        if (c.setup) {
            ASSERT_EQ(ui.texts(Kind::Warning).size(), 1);
            // The setup cases warn with the expected wording.
            EXPECT_TRUE(ui.texts(Kind::Warning)[0].contains(u"网络太慢"_qs)) << ui.texts(Kind::Warning)[0].toStdString();
        } else {
            EXPECT_TRUE(ui.events.empty());
        }
        EXPECT_TRUE(DownloadedFiles().isEmpty());
    }
}

// The program itself fetches nothing but HTTPS: a plain HTTP address is never contacted,
// and a setup program redirected to one is not fetched.
TEST_F(UpdateCheckerTest, PlainHttpIsNeverUsedByTheProgram)
{
    Publish("9.0.0.0");
    // HttpsOnly with the local plain-HTTP address must disable the check before any request is
    // made.
    settings.transport = qelvano::UpdateTransport::HttpsOnly;
    EXPECT_STREQ(Name(Check()), Name(UpdateOutcome::Disabled));
    EXPECT_EQ(server.requestCount(u"/update.json"_qs), 0);

    settings.transport = qelvano::UpdateTransport::LoopbackHttpForTests;
    // With the test transport on, a plain-HTTP address other than the local server is refused as
    // well.
    settings.infoUrl = QUrl(u"http://update.example.com/update.json"_qs);
    EXPECT_STREQ(Name(Check()), Name(UpdateOutcome::Disabled));

    settings.infoUrl = server.url(u"/update.json"_qs);
    // The setup route redirects to a plain-HTTP address, and the download must fail instead of
    // following it, so nothing is launched or saved.
    server.route(u"/setup/qelvano_9.0.0.0_amd64.deb"_qs, {302, {}, LocalHttpServer::Behaviour::Answer, "http://192.0.2.1/s.deb"});
    ui.answers = {true};
    EXPECT_STREQ(Name(Check()), Name(UpdateOutcome::DownloadFailed));
    EXPECT_TRUE(launcher.launched.isEmpty());
    EXPECT_TRUE(DownloadedFiles().isEmpty());
}

} // namespace
