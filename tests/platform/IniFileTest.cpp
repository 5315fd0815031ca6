#include "platform/Gbk.h"
#include "platform/IniFile.h"
#include "platform/UserError.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace qelvano;
using namespace qelvano::testing;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("qelvano.ini"));
};

QByteArray Gbk(const char16_t* text) { return EncodeGbk(QString::fromUtf16(text)); }

// A new settings file breaks its lines as the system does.
QByteArray NativeLines(QByteArray text)
{
#ifdef Q_OS_WIN
    text.replace("\n", "\r\n");
#endif
    return text;
}

} // namespace

TEST_F(IniFileTest, ChineseTextIsStoredAsGbkAndReadBack)
{
    IniFile ini(path);
    ini.WriteString(QStringLiteral("FPSetup"), QStringLiteral("FHR"), QString::fromUtf16(u"张三"));
    EXPECT_EQ(ReadFile(path), NativeLines("[FPSetup]\nFHR=\xD5\xC5\xC8\xFD\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("FPSetup"), QStringLiteral("FHR"), QStringLiteral("x")),
              QString::fromUtf16(u"张三"));

    // A file written elsewhere in GBK, with a Chinese path as the value.
    WriteFile(path, QByteArray("[Files]\r\nRead=D:\\") + Gbk(u"开票\\销货清单.xlsx") + "\r\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Files"), QStringLiteral("Read"), QString()),
              QString::fromUtf16(u"D:\\开票\\销货清单.xlsx"));
}

TEST_F(IniFileTest, WritingOneKeyKeepsEveryOtherLineAsItWas)
{
    const QByteArray before = QByteArray("; settings\r\n") + "[Files]\r\n" + "Read=/a/b.xls\r\n" + "Extra=" +
                              Gbk(u"未知") + "\r\n" + "\r\n" + "[Other]\r\n" + "Key = value with  blanks \r\n" +
                              "junk line without equals\r\n" + "\r\n" + "[FPSetup]\r\n" + "kpxe=3\r\n" + "ZZZ=1";
    WriteFile(path, before);
    IniFile ini(path);
    ini.WriteInteger(QStringLiteral("FPSetup"), QStringLiteral("KPXE"), 4);      // existing key, other case
    ini.WriteString(QStringLiteral("Files"), QStringLiteral("Write"), QStringLiteral("/c/d.xml")); // new key
    ini.WriteString(QStringLiteral("FPSetup"), QStringLiteral("FHR"), QString()); // new key after a last line without break
    ini.WriteString(QStringLiteral("New"), QStringLiteral("K"), QStringLiteral("v")); // new section
    const QByteArray after = QByteArray("; settings\r\n") + "[Files]\r\n" + "Read=/a/b.xls\r\n" + "Extra=" +
                             Gbk(u"未知") + "\r\n" + "Write=/c/d.xml\r\n" + "\r\n" + "[Other]\r\n" +
                             "Key = value with  blanks \r\n" + "junk line without equals\r\n" + "\r\n" +
                             "[FPSetup]\r\n" + "kpxe=4\r\n" + "ZZZ=1\r\n" + "FHR=\r\n" + "\r\n" + "[New]\r\n" +
                             "K=v\r\n";
    EXPECT_EQ(ReadFile(path), after);
    EXPECT_EQ(ini.ReadString(QStringLiteral("other"), QStringLiteral("KEY"), QString()),
              QStringLiteral("value with  blanks"));
}

TEST_F(IniFileTest, EmptyValueIsWrittenAsKeyWithNothingAfterTheEqualsSign)
{
    IniFile ini(path);
    ini.WriteString(QStringLiteral("FPSetup"), QStringLiteral("SPBMBBH"), QString());
    EXPECT_EQ(ReadFile(path), NativeLines("[FPSetup]\nSPBMBBH=\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("FPSetup"), QStringLiteral("SPBMBBH"), QStringLiteral("28.0")), QString());
    EXPECT_EQ(ini.ReadString(QStringLiteral("FPSetup"), QStringLiteral("Missing"), QStringLiteral("28.0")),
              QStringLiteral("28.0"));
}

TEST_F(IniFileTest, ValuesAreReadTheWayThePrivateProfileFunctionsReadThem)
{
    WriteFile(path, "KPXE=9\n"          // before any section: belongs to none
                    "[ files ]\n"
                    "  Read  =  \"/quoted path/\"  \n"
                    "Write='x'\n"
                    "Half=\"x\n"
                    "Read=second is ignored\n"
                    "[Files]\n"
                    "Other=in a second section of the same name\n");
    IniFile ini(path);
    const QString files = QStringLiteral("Files");
    EXPECT_EQ(ini.ReadString(files, QStringLiteral("read"), QString()), QStringLiteral("/quoted path/"));
    EXPECT_EQ(ini.ReadString(files, QStringLiteral("Write"), QString()), QStringLiteral("x"));
    EXPECT_EQ(ini.ReadString(files, QStringLiteral("Half"), QString()), QStringLiteral("\"x"));
    EXPECT_EQ(ini.ReadString(files, QStringLiteral("Other"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("FPSetup"), QStringLiteral("KPXE"), 2), 2);
    EXPECT_EQ(IniFile(dir.filePath(QStringLiteral("none.ini"))).ReadString(files, QStringLiteral("Read"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST_F(IniFileTest, WholeNumbersAreDecimalOrHexAndAnythingElseIsMissing)
{
    struct Case { const char* stored; int read; };
    const Case cases[] = {
        {"0", 0}, {"4", 4}, {"-1", -1}, {"+3", 3}, {" 1 ", 1}, {"007", 7},
        {"0x1", 1}, {"0X1f", 31}, {"0x7FFFFFFF", 2147483647}, {"0xFFFFFFFF", -1},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"", 99}, {"abc", 99}, {"1.5", 99}, {"1e3", 99}, {"3 4", 99}, {"0x", 99}, {"0xG", 99},
        {"-0x1", 99}, {"0x100000000", 99}, {"2147483648", 99}, {"$10", 99}, {"+", 99}, {"１", 99},
    };
    IniFile ini(path);
    for (const auto& c : cases) {
        WriteFile(path, QByteArray("[FPSetup]\nKPXE=") + EncodeGbk(QString::fromUtf8(c.stored)) + "\n");
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("FPSetup"), QStringLiteral("KPXE"), 99), c.read) << c.stored;
    }
    ini.WriteInteger(QStringLiteral("FPSetup"), QStringLiteral("KPXE"), -7);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("FPSetup"), QStringLiteral("KPXE"), 99), -7);
}

TEST_F(IniFileTest, LineBreaksInAValueCannotAddKeys)
{
    IniFile ini(path);
    ini.WriteString(QStringLiteral("Files"), QStringLiteral("Read"), QStringLiteral("/a\n[FPSetup]\r\nKPXE=4.xls"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Files"), QStringLiteral("Read"), QString()),
              QStringLiteral("/a [FPSetup]  KPXE=4.xls"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("FPSetup"), QStringLiteral("KPXE"), 2), 2);
}

TEST_F(IniFileTest, FailedWriteReportsThePathAndLeavesTheFileAsItWas)
{
    WriteFile(dir.filePath(QStringLiteral("plain-file")), "x");
    QDir(dir.path()).mkdir(QStringLiteral("folder.ini"));
    const QString targets[] = {
        dir.filePath(QStringLiteral("missing-folder/qelvano.ini")), // folder does not exist
        dir.filePath(QStringLiteral("plain-file/qelvano.ini")),     // "folder" is a file
        dir.filePath(QStringLiteral("folder.ini")),                 // the settings path is a folder
    };
    for (const QString& target : targets) {
        IniFile ini(target);
        try {
            ini.WriteString(QStringLiteral("FPSetup"), QStringLiteral("FHR"), QStringLiteral("x"));
            ADD_FAILURE() << "no error for " << target.toStdString();
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + target);
        }
    }
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("plain-file"))), QByteArray("x"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("folder.ini"), QStringLiteral("plain-file")}));
}

TEST_F(IniFileTest, ReadOnlyFolderIsReportedForNonRoot)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows: a folder's read-only attribute does not keep files from being written in it";
#else
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
#endif
    WriteFile(path, "[FPSetup]\nFHR=a\n");
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    IniFile ini(path);
    EXPECT_THROW(ini.WriteString(QStringLiteral("FPSetup"), QStringLiteral("FHR"), QStringLiteral("b")), UserError);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadFile(path), QByteArray("[FPSetup]\nFHR=a\n"));
}
