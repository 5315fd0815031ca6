#include "platform/DataFolder.h"

#include "platform/Paths.h"
#include "platform/ShippedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace qelvano {
namespace {

QString WithSeparator(const QString& folder)
{
    return folder.endsWith(u'/') || folder.endsWith(QDir::separator()) ? folder : folder + QDir::separator();
}

// Copies source to target through a temporary file beside target; false when it could not.
bool CopyWhole(const QString& source, const QString& target)
{
    const QString partial = target + u".part"_s;
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        return false;
    // A copy of a read-only shipped file is read-only too; the user's copy must be writable.
    QFile::setPermissions(partial, QFile::permissions(partial) | QFile::WriteOwner | QFile::ReadOwner);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

} // namespace

QString UserDataFolder()
{
#ifdef Q_OS_WIN
    QString base = qEnvironmentVariable("APPDATA");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return WithSeparator(QDir::toNativeSeparators(base + u"/Qelvano"_s));
#else
    return WithSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/qelvano"_s);
#endif
}

bool FolderIsWritable(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(WithSeparator(folder) + u".qelvano-write-test-XXXXXX"_s);
    return probe.open();
}

QString ChooseDataFolder(const QString& exeFolder, const QString& userFolder)
{
    return FolderIsWritable(exeFolder) ? exeFolder : userFolder;
}

QString DataFolder()
{
    static const QString folder = ChooseDataFolder(ExeFolder(), UserDataFolder());
    return folder;
}

QString PrepareDataFolder(const QString& exeFolder, const QString& dataFolder, const QString& databaseName,
                          const QString& settingsName)
{
    if (QDir(exeFolder) == QDir(dataFolder))
        return QString();
    if (!QDir().mkpath(dataFolder))
        return u"无法创建数据文件夹：%1"_s.arg(QDir::toNativeSeparators(dataFolder));
    const QString database = dataFolder + databaseName;
    if (!QFileInfo::exists(database)) {
        QString shipped = exeFolder + databaseName;
        if (!QFileInfo::exists(shipped))
            shipped = exeFolder + databaseName + u".dist"_s;
        if (QFileInfo::exists(shipped) && !CopyWhole(shipped, database))
            return u"无法把商品库复制到数据文件夹：%1"_s.arg(QDir::toNativeSeparators(database));
    }
    // Settings left beside the executable (by an earlier version, or by an administrator)
    // are where this user starts from.
    const QString settings = dataFolder + settingsName;
    const QString shippedSettings = exeFolder + settingsName;
    if (!QFileInfo::exists(settings) && QFileInfo::exists(shippedSettings))
        CopyWhole(shippedSettings, settings);
    return QString();
}

QString PrepareDataFolder()
{
    return PrepareDataFolder(ExeFolder(), DataFolder(), GoodsDatabaseFileName(), QFileInfo(SettingsFilePath()).fileName());
}

} // namespace qelvano
