#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace qelvano::testing {

// A home folder of its own for one test: HOME and XDG_CONFIG_HOME point into a temporary
// folder and are put back afterwards, so the desktop folder is what the test makes it.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return dir_.path(); }
    // Makes a folder under the home folder and returns its path with a trailing "/".
    QString makeFolder(const QString& name) const;
    // Writes ~/.config/user-dirs.dirs with the given XDG_DESKTOP_DIR line value.
    void setXdgDesktopDir(const QString& value) const;

private:
    QTemporaryDir dir_;
    QByteArray oldHome_, oldConfig_;
    bool hadHome_, hadConfig_;
};

// Writes bytes to a file, replacing it.
void WriteFile(const QString& path, const QByteArray& bytes);
// The file's bytes; empty when it cannot be read.
QByteArray ReadFile(const QString& path);

} // namespace qelvano::testing
