#pragma once
#include <QString>
#include <optional>

namespace qelvano {

// What a file dialog is set up with. The filter is the platform filter text:
// description and pattern pairs joined by "|", e.g. "XML发票文件(*.xml)|*.xml".
struct FileDialogOptions {
    QString title;            // empty: the platform's default title
    QString filter;
    QString startFolder;      // empty: wherever the platform opens
    QString proposedName;     // a file name, or a full path to preselect
    QString defaultExtension; // without the dot; added to a name typed without one
    bool confirmOverwrite = false;
};

// The answer to a question that may also be withdrawn.
enum class YesNoCancel { Yes, No, Cancel };

// How a command talks to the user. The window shows modal boxes and dialogs, the
// command-line companion prints and answers from its arguments, tests script it.
// Typed boxes (information, warning, error, question) use the platform's captions;
// the plain box and the error box are titled with the application title "Qelvano".
class UserInteraction {
public:
    virtual ~UserInteraction() = default;

    // A question box with Yes and No; only Yes returns true.
    virtual bool AskYesNo(const QString& text) = 0;
    // A question box with Yes, No and "取消"; Esc and the close button mean "取消".
    virtual YesNoCancel AskYesNoCancel(const QString& text) = 0;
    virtual void ShowInformation(const QString& text) = 0;
    virtual void ShowWarning(const QString& text) = 0;
    virtual void ShowError(const QString& text) = 0;
    // A plain box titled "Qelvano" with no icon and one OK button.
    virtual void ShowMessage(const QString& text) = 0;

    // The chosen full path, or nothing when the user cancels.
    virtual std::optional<QString> ChooseOpenFile(const FileDialogOptions& options) = 0;
    virtual std::optional<QString> ChooseSaveFile(const FileDialogOptions& options) = 0;
};

// An error the command did not handle itself is shown with a full stop added when the
// text's last character sorts after the full stop ("…value." but "…(String))"). A text
// that already ends a sentence in Chinese ("。", "！", "？") or with "?" gets none, so a
// message never ends in "。.".
inline QString WithFullStop(const QString& text)
{
    if (text.isEmpty() || text.back() <= QChar(u'.'))
        return text;
    switch (text.back().unicode()) {
    case u'。':
    case u'！':
    case u'？':
    case u'?':
        return text;
    default:
        return text + u'.';
    }
}

} // namespace qelvano
