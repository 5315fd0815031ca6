#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

namespace qelvano::testing {

// A home folder of its own for one test: HOME and XDG_CONFIG_HOME point into a temporary
// folder and are put back afterwards, so the desktop folder is what the test makes it (on
// Windows the registry's Desktop value points there, and is put back too).
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return dir_.path(); }
    // Makes a folder under the home folder and returns its path, in the system's separators,
    // with a trailing separator.
    QString makeFolder(const QString& name) const;
    // Writes ~/.config/user-dirs.dirs with the given XDG_DESKTOP_DIR line value (on Windows,
    // the registry's Desktop value, $HOME standing for the home folder).
    void setXdgDesktopDir(const QString& value) const;

private:
    QTemporaryDir dir_;
    QByteArray oldHome_, oldConfig_;
    bool hadHome_, hadConfig_;
#ifdef Q_OS_WIN
    QVariant oldDesktop_;
#endif
};

// Writes bytes to a file, replacing it.
void WriteFile(const QString& path, const QByteArray& bytes);
// The file's bytes; empty when it cannot be read.
QByteArray ReadFile(const QString& path);

} // namespace qelvano::testing
