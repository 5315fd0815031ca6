#pragma once
#include "platform/UserInteraction.h"

#include <cstdio>

namespace qelvano::cli {

// The boxes of a command as lines on the console: information (the summary, the success
// text) on stdout, every other box on stderr, CR LF pairs as line breaks. Questions and
// file dialogs are answered from the command line.
class ConsoleInteraction : public UserInteraction {
public:
    ConsoleInteraction(bool yesAnswer, QString openPath, QString savePath)
        : yesAnswer_(yesAnswer), openPath_(std::move(openPath)), savePath_(std::move(savePath))
    {
    }

    bool AskYesNo(const QString&) override { return yesAnswer_; }
    YesNoCancel AskYesNoCancel(const QString&) override { return yesAnswer_ ? YesNoCancel::Yes : YesNoCancel::No; }
    void ShowInformation(const QString& text) override { Print(stdout, text); }
    void ShowWarning(const QString& text) override { Print(stderr, text); }
    void ShowError(const QString& text) override { Print(stderr, text); }
    void ShowMessage(const QString& text) override { Print(stderr, text); }
    std::optional<QString> ChooseOpenFile(const FileDialogOptions&) override { return openPath_; }
    std::optional<QString> ChooseSaveFile(const FileDialogOptions&) override { return savePath_; }

    static void Print(std::FILE* stream, const QString& text);

private:
    bool yesAnswer_;
    QString openPath_;
    QString savePath_;
};

} // namespace qelvano::cli
