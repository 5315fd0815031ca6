#include "platform/BuildVersion.h"
#include "platform/FileVersion.h"
#include "support/ExecutableName.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace qelvano;
using namespace qelvano::testing;

namespace {

QString Bin(const char* name) { return QStringLiteral(QELVANO_BIN_DIR "/") + ExecutableName(QLatin1StringView(name)); }

// The fixed file information of a version record, little-endian, as Windows lays it out.
QByteArray FixedFileInfo(quint32 ms, quint32 ls)
{
    const quint32 fields[13] = {0xFEEF04BDu, 0x00010000u, ms, ls, ms, ls, 0x3F, 0, 0x40004, 1, 0, 0, 0};
    QByteArray bytes;
    for (quint32 f : fields)
        for (int i = 0; i < 4; ++i)
            bytes.append(char((f >> (8 * i)) & 0xFF));
    return bytes;
}

} // namespace

TEST(FileVersionText, BuiltExecutablesCarryTheProjectVersion)
{
    EXPECT_STREQ(QELVANO_VERSION_TEXT, "1.3.1.0");
    EXPECT_EQ(FileVersionText(Bin("qelvano-cli")), QStringLiteral("1.3.1.0"));
    if (QFileInfo::exists(Bin("qelvano")))
        EXPECT_EQ(FileVersionText(Bin("qelvano")), QStringLiteral("1.3.1.0"));
}

TEST(FileVersionText, IsReadFromTheFileItself)
{
    // A copy whose record says 7.8.9.10 reads as 7.8.9.10: nothing is compiled in.
    QTemporaryDir dir;
    QByteArray exe = ReadFile(Bin("qelvano-cli"));
    const QByteArray record = FixedFileInfo(0x00010003, 0x00010000);
    const qsizetype at = exe.indexOf(record);
    ASSERT_GE(at, 0);
    exe.replace(at, record.size(), FixedFileInfo(0x00070008, 0x0009000A));
    WriteFile(dir.filePath(QStringLiteral("patched")), exe);
    EXPECT_EQ(FileVersionText(dir.filePath(QStringLiteral("patched"))), QStringLiteral("7.8.9.10"));

#ifndef Q_OS_WIN // Windows' version API does not look at the signature
    // A record whose signature is damaged is no record.
    exe.replace(at, 4, QByteArray(4, '\0'));
    WriteFile(dir.filePath(QStringLiteral("damaged")), exe);
    EXPECT_EQ(FileVersionText(dir.filePath(QStringLiteral("damaged"))), QString());
#endif
}

TEST(FileVersionText, FilesWithoutVersionGiveEmptyText)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("notes.txt")), "no version here\n");
    WriteFile(dir.filePath(QStringLiteral("empty")), QByteArray());
    WriteFile(dir.filePath(QStringLiteral("elf-header-only")), QByteArray("\x7F" "ELF\x02\x01\x01", 7) + QByteArray(9, '\0'));
    // A Windows program's resource somewhere in a file that is not ours: found by its record,
    // also where the record straddles two blocks of the reader.
    WriteFile(dir.filePath(QStringLiteral("resource.bin")),
              QByteArray((1 << 20) - 26, 'x') + QByteArray("V\0S\0_\0", 6) + FixedFileInfo(0x00020005, 0x00000011) + "tail");
    struct Case { QString path; QString version; };
    const Case cases[] = {
        {Bin("platform_test"), QString()}, // an executable built without the record
        {dir.filePath(QStringLiteral("notes.txt")), QString()},
        {dir.filePath(QStringLiteral("empty")), QString()},
        {dir.filePath(QStringLiteral("elf-header-only")), QString()},
        {dir.filePath(QStringLiteral("missing")), QString()},
        {dir.path(), QString()},
        {QString(), QString()},
#ifdef Q_OS_WIN
        // Windows reads version information from a program's resources only.
        {dir.filePath(QStringLiteral("resource.bin")), QString()},
#else
        {dir.filePath(QStringLiteral("resource.bin")), QStringLiteral("2.5.0.17")},
#endif
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileVersionText(c.path), c.version) << c.path.toStdString();
}

TEST(FileVersionText, ReadFailureGivesMinusOne)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows: the version API reports a file it cannot read as one without version information";
#else
    QTemporaryDir dir;
    QString unreadable;
    if (geteuid() != 0) {
        unreadable = dir.filePath(QStringLiteral("locked"));
        WriteFile(unreadable, "x");
        QFile::setPermissions(unreadable, QFileDevice::Permissions());
    } else if (QFileInfo::exists(QStringLiteral("/sys/bus/pci/rescan"))) {
        unreadable = QStringLiteral("/sys/bus/pci/rescan"); // write-only, even for root
    } else {
        GTEST_SKIP() << "no file that root cannot read";
    }
    EXPECT_EQ(FileVersionText(unreadable), QStringLiteral("-1"));
#endif
}
