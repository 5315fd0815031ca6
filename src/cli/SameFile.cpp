#include "cli/SameFile.h"

#include <QDir>
#include <QFileInfo>

namespace qelvano::cli {

namespace {

QString RealPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir(folder.isEmpty() ? info.absolutePath() : folder).filePath(info.fileName());
}

} // namespace

bool IsSameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity kCase = Qt::CaseInsensitive; // NTFS and FAT ignore letter case
#else
    constexpr Qt::CaseSensitivity kCase = Qt::CaseSensitive;
#endif
    return RealPath(a).compare(RealPath(b), kCase) == 0;
}

} // namespace qelvano::cli
