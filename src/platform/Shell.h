#pragma once
#include <QString>

namespace qelvano {

// The desktop's own services the window relies on.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens the file with the program the desktop associates with its type, in a normal
    // window; false when no program could be started for it.
    virtual bool OpenDocument(const QString& path) = 0;
};

// The real desktop: QDesktopServices (ShellExecute "open" on Windows, xdg-open or the
// desktop portal elsewhere). Needs a running QGuiApplication.
class SystemShell : public Shell {
public:
    bool OpenDocument(const QString& path) override;
};

// What the user is told when a file could not be opened (missing, or no program for its
// type): the file's path in the system's own spelling.
QString CannotOpenMessage(const QString& path);

// What the user is told when a template could not be copied to `target`.
QString CannotCopyTemplateMessage(const QString& target);

// Copies `source` to `target`, replacing a file of that name. The copy is written beside
// the target under another name and renamed over it only when complete, so a failed copy
// leaves an earlier file at `target` as it was. False when the copy failed.
bool CopyFileReplacing(const QString& source, const QString& target);

} // namespace qelvano
