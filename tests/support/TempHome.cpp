/*
 * Gives a test a private home folder. The constructor records HOME and XDG_CONFIG_HOME and whether
 * each was set. It then points them into a fresh temporary folder that has a .config subfolder,
 * and on Windows it also swaps the registry's Desktop value. The destructor puts each of them
 * back. WriteFile and ReadFile are small file helpers for the tests.
 */
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace qelvano::testing {

#ifdef Q_OS_WIN
namespace {

// Windows keeps the user's Desktop folder in the registry, where the program reads it.
const QString kShellFolders =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");

// An invalid QVariant means the value did not exist, so it is removed rather than written; sync
// pushes the change to the registry at once so the code under test reads it.
void SetDesktopValue(const QVariant& value)
{
    QSettings shellFolders(kShellFolders, QSettings::NativeFormat);
    if (value.isValid())
        shellFolders.setValue(QStringLiteral("Desktop"), value);
    else
        shellFolders.remove(QStringLiteral("Desktop"));
    shellFolders.sync();
}

} // namespace
#endif

TempHome::TempHome()
    : oldHome_(qgetenv("HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME")),
      hadHome_(qEnvironmentVariableIsSet("HOME")), hadConfig_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    // Checked before any variable changes, so a throw here leaves the environment untouched, which
    // matters because the destructor does not run for a throwing constructor.
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    QDir(dir_.path()).mkpath(QStringLiteral(".config"));
    qputenv("HOME", QFile::encodeName(dir_.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/.config")));
#ifdef Q_OS_WIN
    oldDesktop_ = QSettings(kShellFolders, QSettings::NativeFormat).value(QStringLiteral("Desktop"));
    SetDesktopValue(QDir::toNativeSeparators(dir_.path() + QStringLiteral("/Desktop")));
#endif
}

TempHome::~TempHome()
{
    // The flags tell an unset variable from an empty one, which qgetenv returns alike; an unset
    // one is unset again rather than left empty.
    if (hadHome_)
        qputenv("HOME", oldHome_);
    else
        qunsetenv("HOME");
    if (hadConfig_)
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    else
        qunsetenv("XDG_CONFIG_HOME");
#ifdef Q_OS_WIN
    SetDesktopValue(oldDesktop_);
#endif
}

QString TempHome::makeFolder(const QString& name) const
{
    QDir(dir_.path()).mkpath(name);
    // For name "Desktop" under /tmp/abc on Linux this returns /tmp/abc/Desktop/.
    return QDir::toNativeSeparators(dir_.path() + u'/' + name + u'/');
}

void TempHome::setXdgDesktopDir(const QString& value) const
{
#ifdef Q_OS_WIN
    QString folder = value;
    // On Windows "$HOME/Desktop" becomes the temporary folder's Desktop path with backslashes,
    // while the file written below keeps $HOME literally.
    SetDesktopValue(QDir::toNativeSeparators(folder.replace(QStringLiteral("$HOME"), dir_.path())));
#endif
    WriteFile(dir_.path() + QStringLiteral("/.config/user-dirs.dirs"),
              QStringLiteral("# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                             "XDG_DESKTOP_DIR=\"%1\"\n").arg(value).toUtf8());
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // An unreadable file and an empty one both give empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace qelvano::testing
