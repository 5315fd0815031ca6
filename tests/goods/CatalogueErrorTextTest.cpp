// What the user reads when the goods catalogue fails.
#include "goods/CatalogueErrorText.h"
#include "goods/DatabaseError.h"
#include "goods/GoodsDatabase.h"
#include "support/SmallDisk.h"
#include "support/GoodsDatabaseFile.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace qelvano::testing {
namespace {

// Each case pairs an SQLite result code with its message. CatalogueErrorText must return exactly
// two lines: the first names the file between “ and ” and holds every advice fragment, and the
// second repeats SQLite's text unchanged.
TEST(CatalogueErrorText, NamesTheFileSaysWhatToDoAndKeepsSqlitesText)
{
    struct Case {
        int code;
        const char* sqliteText;
        QStringList advice; // parts of the first line
    };
    // Extended codes such as SQLITE_READONLY_DIRECTORY, SQLITE_IOERR_WRITE and
    // SQLITE_CONSTRAINT_TRIGGER sit beside primary ones, so the sentence is chosen for both forms.
    // A trigger refusal and a syntax error both expect only the general access sentence.
    const Case cases[] = {
        {SQLITE_BUSY, "database is locked", {u"正被其他程序使用"_s, u"请关闭"_s, u"没有改动"_s}},
        {SQLITE_LOCKED, "database table is locked", {u"正被其他程序使用"_s}},
        {SQLITE_NOTADB, "file is not a database", {u"已损坏或不是商品库"_s, u"“data.dll.dist”"_s, u"改名为“data.dll”"_s}},
        {SQLITE_CORRUPT, "database disk image is malformed", {u"已损坏"_s, u"“data.dll.dist”"_s}},
        {SQLITE_ERROR, "no such table: ls_qyspbm", {u"缺少本程序需要的表或列"_s, u"“data.dll.dist”"_s}},
        {SQLITE_ERROR, "no such column: SSFLBM", {u"缺少本程序需要的表或列"_s}},
        {SQLITE_READONLY, "attempt to write a readonly database", {u"是只读的"_s, u"写入权限"_s}},
        {SQLITE_READONLY_DIRECTORY, "attempt to write a readonly database", {u"是只读的"_s}},
        {SQLITE_FULL, "database or disk is full", {u"磁盘已满"_s, u"清理出磁盘空间"_s}},
        {SQLITE_CANTOPEN, "unable to open database file", {u"无法打开商品库文件"_s, u"“data.dll.dist”"_s}},
        {SQLITE_IOERR_WRITE, "disk I/O error", {u"读写商品库文件"_s, u"检查磁盘"_s}},
        {SQLITE_NOMEM, "out of memory", {u"内存不足"_s}},
        {SQLITE_CONSTRAINT_TRIGGER, "refused", {u"访问商品库文件"_s}},
        {SQLITE_ERROR, "near \"x\": syntax error", {u"访问商品库文件"_s}},
    };
    // The folder name is not plain ASCII, so the quoted file name is checked with such a path.
    // Only the text is built; nothing here creates or opens the file.
    const QString path = QDir::temp().filePath(u"商品/data.dll"_s);
    for (const Case& c : cases) {
        // The trace carries the SQLite text because several cases share one code, such as the four
        // SQLITE_ERROR rows.
        SCOPED_TRACE(c.sqliteText);
        const QStringList lines = CatalogueErrorText(c.code, QString::fromUtf8(c.sqliteText), path).split(u'\n');
        // ASSERT ends the case before lines[1] is read when the text did not split into exactly
        // two lines.
        ASSERT_EQ(lines.size(), 2);
        // The expected path goes through QDir::toNativeSeparators, so the check holds on systems
        // where the user sees backslashes.
        EXPECT_TRUE(lines[0].contains(u"“"_s + QDir::toNativeSeparators(path) + u"”"_s)) << lines[0].toStdString();
        for (const QString& part : c.advice)
            EXPECT_TRUE(lines[0].contains(part)) << lines[0].toStdString() << " lacks " << part.toStdString();
        EXPECT_EQ(lines[1], QString::fromUtf8(c.sqliteText));
    }
}

// A catalogue on a full disk: the import fails with the disk-full sentence and the catalogue
// is left whole. The test needs a small disk of its own (a 64 KiB tmpfs, which only a user
// allowed to mount can make); elsewhere it is skipped.
TEST(CatalogueErrorText, AnImportOntoAFullDiskIsToldAndChangesNothing)
{
    // The mount point lives inside the temporary folder, which is removed when the test ends.
    QTemporaryDir dir;
    const SmallDisk disk(dir.filePath(u"tiny"_s));
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    const QString& mountPoint = disk.path();

    const QString path = mountPoint + u"/data.dll"_s;
    CreateGoodsDatabase(path);
    // One catalogue row is written before the import so the test can show that it survives the
    // failed write.
    InsertGoods(path, "qyspbm", {Goods({u"1"_s, u"钢笔"_s, {}, {}, u"0.13"_s})});
    // Two thousand goods with long names are far more than the 64 KiB disk holds, so the import
    // must run out of space.
    std::vector<GoodsRecord> many;
    for (int i = 0; i < 2000; ++i)
        many.push_back(Goods({QString::number(i), u"商品名称很长的一件商品 %1"_s.arg(i), {}, {}, u"0.13"_s}));
    GoodsDatabase db(path);
    try {
        db.ImportGoods(many, true);
        ADD_FAILURE() << "2,000 goods fitted into 64 KiB";
    } catch (const DatabaseError& e) {
        // Masking with 0xff keeps SQLite's primary result code, so an extended full-disk code
        // still compares equal to SQLITE_FULL.
        EXPECT_EQ(e.code() & 0xff, SQLITE_FULL) << e.sqliteText().toStdString();
        EXPECT_TRUE(e.message().startsWith(u"磁盘已满，无法写入商品库文件“"_s + QDir::toNativeSeparators(path)))
            << e.message().toStdString();
    }
    // Reading the catalogue back shows the failed import left it whole: only the one pen row
    // remains.
    const auto rows = QueryRows(path, u"select MC from qyspbm"_s);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], u"钢笔"_s);
}

} // namespace
} // namespace qelvano::testing
