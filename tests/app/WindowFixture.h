#pragma once
#include "app/MainForm.h"
#include "platform/Shell.h"
#include "support/GoodsDatabaseFile.h"
#include "support/QtPrinters.h"
#include "support/ScriptedInteraction.h"
#include "support/ExecutableName.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace qelvano::testing {

// Records what the window asks the desktop to open instead of starting programs.
class RecordingShell : public Shell {
public:
    QStringList opened;
    bool nothingOpens = false; // as on a machine without a program for the file's type
    bool OpenDocument(const QString& path) override
    {
        opened << path;
        return !nothingOpens;
    }
};

// Types text key by key, Chinese characters included (QTest::keyClicks knows only ASCII).
inline void TypeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// What an input method does when the user picks a phrase: the whole text arrives at once.
inline void CommitText(QWidget* widget, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

// Runs `act` on the modal widget of type W as soon as one is shown (a dialog that the
// code under test runs with exec()). Fails the test when none appears within 5 seconds.
template <class W>
void WhenModal(std::function<void(W*)> act)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            act(w);
        } else if (clock->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            ADD_FAILURE() << "no modal dialog appeared";
        }
    });
    timer->start(10);
}

// A program folder of its own (settings file, "data.dll", templates, help) and a home
// with a Desktop, so each test starts the window as on a fresh machine.
class WindowTest : public ::testing::Test {
protected:
    WindowTest()
    {
        desktop = home.makeFolder(QStringLiteral("Desktop"));
        exeFolder = programDir.path() + u'/';
        environment.executablePath = QStringLiteral(QELVANO_BIN_DIR "/") + ExecutableName(QStringLiteral("qelvano"));
        environment.exeFolder = exeFolder;
        environment.settingsFile = exeFolder + QStringLiteral("qelvano.ini");
        environment.databasePath = exeFolder + QStringLiteral("data.dll");
        CreateGoodsDatabase(environment.databasePath);
        // The findings shown before "生成开票文件" are recorded and answered by script; a
        // test of the findings dialog itself empties the hook before opening the window.
        environment.reviewFindings = [this](const std::vector<Finding>& findings, const std::function<void(int)>&) {
            reviewed.push_back(findings);
            if (reviewAnswers.empty())
                return true;
            const bool answer = reviewAnswers.front();
            reviewAnswers.pop_front();
            return answer;
        };
    }
    ~WindowTest() override { closeWindow(); }

    TmainForm& openWindow()
    {
        window = std::make_unique<TmainForm>(ui, shell, environment);
        return *window;
    }
    // "退出": closes the window and destroys it, which writes the settings.
    void closeWindow()
    {
        if (!window)
            return;
        window->btn_exitClick();
        window.reset();
    }

    TempHome home;
    QTemporaryDir programDir;
    QString desktop;
    QString exeFolder;
    AppEnvironment environment;
    ScriptedInteraction ui;
    RecordingShell shell;
    std::unique_ptr<TmainForm> window;
    // Each review before "生成开票文件": its findings, and the answers ("仍然生成" true),
    // "仍然生成" when none is left.
    std::vector<std::vector<Finding>> reviewed;
    std::deque<bool> reviewAnswers;
};

} // namespace qelvano::testing
