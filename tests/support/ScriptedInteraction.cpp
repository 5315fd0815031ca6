/*
 * Stands in for the user in tests. Each prompt, message and file dialog is appended to `events` in
 * call order. Answers are taken from the front of the `answers`, `choices` and `files` queues, so
 * a test queues its replies before the code runs and reads the log afterwards. Empty queues give
 * No, or a cancelled dialog.
 */
#include "support/ScriptedInteraction.h"

namespace qelvano::testing {

bool ScriptedInteraction::AskYesNo(const QString& text)
{
    // Recorded before the answer is looked up, so a question asked with no scripted answer still
    // shows in the log.
    events.push_back({Kind::Question, text, {}});
    if (answers.empty())
        return false;
    bool answer = answers.front();
    answers.pop_front();
    return answer;
}

YesNoCancel ScriptedInteraction::AskYesNoCancel(const QString& text)
{
    // The fallback records the question through AskYesNo, which is why the event is pushed only on
    // the other path: each call logs one Question.
    if (choices.empty())
        return AskYesNo(text) ? YesNoCancel::Yes : YesNoCancel::No;
    events.push_back({Kind::Question, text, {}});
    const YesNoCancel choice = choices.front();
    choices.pop_front();
    return choice;
}

void ScriptedInteraction::ShowInformation(const QString& text) { events.push_back({Kind::Information, text, {}}); }
void ScriptedInteraction::ShowWarning(const QString& text) { events.push_back({Kind::Warning, text, {}}); }
void ScriptedInteraction::ShowError(const QString& text) { events.push_back({Kind::Error, text, {}}); }
void ScriptedInteraction::ShowMessage(const QString& text) { events.push_back({Kind::Message, text, {}}); }

std::optional<QString> ScriptedInteraction::ChooseOpenFile(const FileDialogOptions& options)
{
    events.push_back({Kind::OpenDialog, options.title, options});
    if (files.empty())
        return std::nullopt;
    // Open and save dialogs draw from the one `files` queue, so replies are used up in the
    // combined order of both kinds of call.
    auto file = files.front();
    files.pop_front();
    return file;
}

std::optional<QString> ScriptedInteraction::ChooseSaveFile(const FileDialogOptions& options)
{
    events.push_back({Kind::SaveDialog, options.title, options});
    if (files.empty())
        return std::nullopt;
    auto file = files.front();
    files.pop_front();
    return file;
}

QStringList ScriptedInteraction::texts(Kind kind) const
{
    QStringList out;
    for (const auto& e : events)
        if (e.kind == kind)
            out << e.text;
    return out;
}

} // namespace qelvano::testing
