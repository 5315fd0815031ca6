#include "platform/DataFolder.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qelvano;
using namespace qelvano::testing;

namespace {

QString Folder(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.path() + u'/' + name + u'/';
    QDir().mkpath(path);
    return path;
}

} // namespace

TEST(DataFolder, BesideTheProgramOnlyWhenItsFolderIsWritable)
{
    QTemporaryDir dir;
    const QString program = Folder(dir, QStringLiteral("程序 目录"));
    const QString user = Folder(dir, QStringLiteral("user"));
    EXPECT_TRUE(FolderIsWritable(program));
    EXPECT_EQ(ChooseDataFolder(program, user), program);
    EXPECT_TRUE(QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << "the probe leaves nothing behind";

    // A folder no one can create files in, root included: one below a plain file.
    WriteFile(dir.path() + QStringLiteral("/plain"), "x");
    const QString locked = dir.path() + QStringLiteral("/plain/");
    EXPECT_FALSE(FolderIsWritable(locked));
    EXPECT_EQ(ChooseDataFolder(locked, user), user);
    EXPECT_FALSE(FolderIsWritable(QString()));
}

TEST(DataFolder, UserFolderIsTheSystemsDataFolder)
{
    const QString folder = UserDataFolder();
#ifdef Q_OS_WIN
    EXPECT_EQ(folder, QDir::toNativeSeparators(qEnvironmentVariable("APPDATA") + QStringLiteral("/Qelvano/")));
#else
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/tmp/数据");
    EXPECT_EQ(UserDataFolder(), QStringLiteral("/tmp/数据/qelvano/"));
    qputenv("XDG_DATA_HOME", old);
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/qelvano/"))) << folder.toStdString();
#endif
}

TEST(DataFolder, FirstUseCopiesTheShippedCatalogueAndSettingsAndNeverReplacesThem)
{
    QTemporaryDir dir;
    const QString program = Folder(dir, QStringLiteral("Program Files/Qelvano"));
    const QString data = dir.path() + QStringLiteral("/AppData/Qelvano/"); // not there yet
    WriteFile(program + QStringLiteral("data.dll"), "shipped catalogue");
    WriteFile(program + QStringLiteral("qelvano.ini"), "[FPSetup]\r\nFHR=张三\r\n");
    QFile::setPermissions(program + QStringLiteral("data.dll"), QFile::ReadOwner | QFile::ReadGroup);

    EXPECT_EQ(PrepareDataFolder(program, data, QStringLiteral("data.dll"), QStringLiteral("qelvano.ini")), QString());
    EXPECT_EQ(ReadFile(data + QStringLiteral("data.dll")), QByteArray("shipped catalogue"));
    EXPECT_EQ(ReadFile(data + QStringLiteral("qelvano.ini")), QByteArray("[FPSetup]\r\nFHR=张三\r\n"));
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("data.dll")).isWritable()) << "the user's copy can take goods";
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("data.dll.part")));

    // The user's catalogue and settings stay the user's on every later start.
    WriteFile(data + QStringLiteral("data.dll"), "user's goods");
    WriteFile(data + QStringLiteral("qelvano.ini"), "user's settings");
    EXPECT_EQ(PrepareDataFolder(program, data, QStringLiteral("data.dll"), QStringLiteral("qelvano.ini")), QString());
    EXPECT_EQ(ReadFile(data + QStringLiteral("data.dll")), QByteArray("user's goods"));
    EXPECT_EQ(ReadFile(data + QStringLiteral("qelvano.ini")), QByteArray("user's settings"));
}

TEST(DataFolder, PackagedCopyAndFolderBesideTheProgram)
{
    QTemporaryDir dir;
    const QString program = Folder(dir, QStringLiteral("opt"));
    const QString data = dir.path() + QStringLiteral("/share/qelvano/");
    WriteFile(program + QStringLiteral("data.dll.dist"), "pristine");
    EXPECT_EQ(PrepareDataFolder(program, data, QStringLiteral("data.dll"), QStringLiteral("qelvano.ini")), QString());
    EXPECT_EQ(ReadFile(data + QStringLiteral("data.dll")), QByteArray("pristine"));
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("qelvano.ini"))) << "no settings yet: defaults apply";

    // A writable program folder is its own data folder: nothing is copied anywhere.
    EXPECT_EQ(PrepareDataFolder(program, program, QStringLiteral("data.dll"), QStringLiteral("qelvano.ini")), QString());
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("data.dll")));

    // A data folder that cannot be made is said, not ignored.
    WriteFile(dir.path() + QStringLiteral("/plain"), "x");
    EXPECT_FALSE(PrepareDataFolder(program, dir.path() + QStringLiteral("/plain/q/"), QStringLiteral("data.dll"),
                                   QStringLiteral("qelvano.ini")).isEmpty());
}
