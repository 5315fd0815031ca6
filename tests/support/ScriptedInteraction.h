#pragma once
#include "platform/UserInteraction.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace qelvano::testing {

// A UserInteraction that answers from a script and records what it was shown.
class ScriptedInteraction : public UserInteraction {
public:
    enum class Kind { Question, Information, Warning, Error, Message, OpenDialog, SaveDialog };
    struct Event {
        Kind kind;
        QString text;              // the box text, or the dialog title
        FileDialogOptions options; // for dialogs
    };

    std::deque<bool> answers;                    // for AskYesNo, in order; missing answers are No
    // For AskYesNoCancel, in order; when empty it takes the next of `answers` as Yes or No.
    std::deque<YesNoCancel> choices;
    std::deque<std::optional<QString>> files;    // for the file dialogs; missing answers cancel
    std::vector<Event> events;

    bool AskYesNo(const QString& text) override;
    YesNoCancel AskYesNoCancel(const QString& text) override;
    void ShowInformation(const QString& text) override;
    void ShowWarning(const QString& text) override;
    void ShowError(const QString& text) override;
    void ShowMessage(const QString& text) override;
    std::optional<QString> ChooseOpenFile(const FileDialogOptions& options) override;
    std::optional<QString> ChooseSaveFile(const FileDialogOptions& options) override;

    // Texts of the events of one kind, in order.
    QStringList texts(Kind kind) const;
};

} // namespace qelvano::testing
