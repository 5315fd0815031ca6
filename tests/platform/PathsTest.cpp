#include "platform/Paths.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

using namespace qelvano;
using namespace qelvano::testing;

TEST(Paths, ExecutableFolderAndTheFilesBesideIt)
{
    const QString bin = QDir::toNativeSeparators(QDir(QStringLiteral(QELVANO_BIN_DIR)).canonicalPath()) + QDir::separator();
#ifdef Q_OS_WIN
    const QString exe = bin + QStringLiteral("platform_test.exe");
#else
    const QString exe = bin + QStringLiteral("platform_test");
#endif
    EXPECT_EQ(ExeFolder(), bin); // before any application object exists
    EXPECT_EQ(SettingsFilePath(), bin + QStringLiteral("platform_test.ini"));
    EXPECT_EQ(GoodsDatabasePath(), bin + QStringLiteral("data.dll"));
    int argc = 1;
    char name[] = "platform_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    EXPECT_EQ(ExeFolder(), bin);
    EXPECT_EQ(QDir::toNativeSeparators(ExecutableFilePath()), exe);
}

TEST(Paths, FolderPartIsEverythingUpToTheLastSeparator)
{
    struct Case { const char16_t* path; const char16_t* folder; };
    const Case cases[] = {
        {u"/home/u/销货清单.xlsx", u"/home/u/"}, {u"/home/u/", u"/home/u/"}, {u"/x.xls", u"/"},
        {u"x.xls", u""}, {u"", u""}, {u"  ", u""},
#ifdef Q_OS_WIN
        {u"C:\\a\\b.xls", u"C:\\a\\"}, {u"D:b.xls", u"D:"}, {u"\\\\server\\发票\\a.xls", u"\\\\server\\发票\\"},
#else
        {u"C:\\a\\b.xls", u""},
#endif
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderPart(QString::fromUtf16(c.path)), QString::fromUtf16(c.folder))
            << QString::fromUtf16(c.path).toStdString();
}

TEST(Paths, DesktopFolderIsTheOneTheDesktopEnvironmentNames)
{
    {
        TempHome home; // no user-dirs.dirs: ~/Desktop when it exists
        EXPECT_EQ(DesktopFolder(), QString());
        const QString desktop = home.makeFolder(QStringLiteral("Desktop"));
        EXPECT_EQ(DesktopFolder(), desktop);
    }
    {
        TempHome home; // a localised desktop named in user-dirs.dirs
        home.makeFolder(QStringLiteral("Desktop"));
        home.setXdgDesktopDir(QStringLiteral("$HOME/桌面"));
        EXPECT_EQ(DesktopFolder(), QString()) << "the named folder does not exist yet";
        const QString desktop = home.makeFolder(QStringLiteral("桌面"));
        EXPECT_EQ(DesktopFolder(), desktop);
    }
}

TEST(Paths, StartFolderFallsBackToTheDesktop)
{
    TempHome home;
    const QString kept = home.makeFolder(QStringLiteral("发票"));
    const QString gone = home.path() + QStringLiteral("/deleted/");
    // Without a desktop folder the start folder is empty: the dialog opens wherever it likes.
    EXPECT_EQ(StartFolderFor(gone + QStringLiteral("a.xls")), QString());
    const QString desktop = home.makeFolder(QStringLiteral("Desktop"));
    struct Case { QString remembered; QString start; };
    const Case cases[] = {
        {kept + QStringLiteral("销货清单.xlsx"), kept},
        {kept + QStringLiteral("no longer there.xlsx"), kept}, // only the folder has to exist
        {gone + QStringLiteral("a.xls"), desktop},
        {QString(), desktop},
        {QStringLiteral("a.xls"), desktop},
        {kept, kept},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartFolderFor(c.remembered), c.start) << c.remembered.toStdString();
}
