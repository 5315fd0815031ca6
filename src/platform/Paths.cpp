#include "platform/Paths.h"

#include "platform/DataFolder.h"
#include "platform/ShippedFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QSettings>
#include <string>
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace qelvano {

QString ExecutableFilePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
#ifdef Q_OS_WIN
    std::wstring buffer(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    return QString::fromWCharArray(buffer.data(), qsizetype(length));
#else
    // Before the application object exists (command-line companion, tests) the kernel
    // still knows which file is running.
    return QFileInfo(u"/proc/self/exe"_s).canonicalFilePath();
#endif
}

namespace {

QString WithTrailingSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(QDir::separator()))
        return folder;
    return folder + QDir::separator();
}

bool IsSeparator(QChar c)
{
#ifdef Q_OS_WIN
    return c == u'\\' || c == u'/' || c == u':';
#else
    return c == u'/';
#endif
}

} // namespace

QString ExeFolder()
{
    return FolderPart(QDir::toNativeSeparators(ExecutableFilePath()));
}

QString SettingsFilePath()
{
    const QFileInfo exe(QDir::toNativeSeparators(ExecutableFilePath()));
    // Only the file name's last extension is replaced: "a.b" becomes "a.ini", "qelvano"
    // becomes "qelvano.ini".
    const QString name = exe.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot < 0 ? name : name.left(dot);
    return DataFolder() + base + u".ini"_s;
}

QString GoodsDatabasePath()
{
    return DataFolder() + GoodsDatabaseFileName();
}

QString DesktopFolder()
{
    QString folder;
#ifdef Q_OS_WIN
    // The value as the shell keeps it for the current user; the key is only read, never created.
    QSettings shellFolders(u"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"_s,
                           QSettings::NativeFormat);
    folder = shellFolders.value(u"Desktop"_s).toString();
#else
    // The desktop environment's own record: XDG_DESKTOP_DIR of user-dirs.dirs, or ~/Desktop
    // when that names none (the same answer as xdg-user-dir DESKTOP).
    folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
#endif
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    return WithTrailingSeparator(QDir::toNativeSeparators(folder));
}

QString FolderPart(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsSeparator(path[i]))
            return path.left(i + 1);
    return QString();
}

QString StartFolderFor(const QString& rememberedPath)
{
    const QString folder = FolderPart(rememberedPath);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return DesktopFolder();
}

} // namespace qelvano
