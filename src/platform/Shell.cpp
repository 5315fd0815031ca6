#include "platform/Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

namespace qelvano {

bool SystemShell::OpenDocument(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString CannotOpenMessage(const QString& path)
{
    return QStringLiteral("无法打开文件“%1”。\r\n\r\n请确认文件存在，并且这台电脑上装有能打开这类文件的程序。")
        .arg(QDir::toNativeSeparators(path));
}

QString CannotCopyTemplateMessage(const QString& target)
{
    return QStringLiteral("无法把模板复制到“%1”。\r\n\r\n请确认程序文件夹中有模板文件，并且所选的位置可以写入。")
        .arg(QDir::toNativeSeparators(target));
}

bool CopyFileReplacing(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

} // namespace qelvano
