// qelvano-cli goods import / goods list, run as the user runs them.
#include "platform/Gbk.h"
#include "CliRun.h"
#include "support/GoodsDatabaseFile.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace qelvano;
using namespace qelvano::testing;

namespace {

CliRun Goods(const QStringList& arguments)
{
    return RunCli(QStringList{u"goods"_s} + arguments);
}

class GoodsCommandTest : public ::testing::Test {
protected:
    GoodsCommandTest()
    {
        CreateGoodsDatabase(database);
        InsertGoods(database, "qyspbm",
                    {qelvano::testing::Goods({u"009"_s, u"钢笔"_s, {}, {}, u"0.13"_s, {}, {}, {}, {}, {}, {},
                                              u"1010101"_s, {}, u"旧编码"_s})});
    }
    QString goodsFile(const QStringList& goodsLines)
    {
        const QString text = u"{商品编码}\"~\"\r\n编码~名称\r\n说明\r\n"_s + goodsLines.join(u"\r\n"_s);
        WriteFile(file, EncodeGbk(text));
        return file;
    }
    QTemporaryDir dir;
    QString database = dir.filePath(u"data.dll"_s);
    QString file = dir.filePath(u"商品.txt"_s);
};

TEST_F(GoodsCommandTest, ImportReplacesSameNamedGoodsAndListShowsTheCatalogue)
{
    goodsFile({u"001~钢笔~~~0.13~~~~~~~1060101~~书写工具"_s, u"002~铅笔~~~0.13~~~~~~~1060102"_s});
    const CliRun run = Goods({u"import"_s, file, u"--database"_s, database});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(u"2"_s));
    EXPECT_EQ(run.err, QString());

    const CliRun list = Goods({u"list"_s, u"--database"_s, database});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.out, u"1\t001\t钢笔\t1060101\t书写工具\t0.13\n2\t002\t铅笔\t1060102\t\t0.13\n"_s);
}

TEST_F(GoodsCommandTest, KeepExistingAddsOnlyNewNames)
{
    goodsFile({u"001~钢笔~~~0.13~~~~~~~1060101"_s, u"002~铅笔~~~0.13~~~~~~~1060102"_s});
    const CliRun run = Goods({u"import"_s, file, u"--keep-existing"_s, u"--database"_s, database});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(Goods({u"list"_s, u"--database"_s, database}).out,
              u"1\t002\t铅笔\t1060102\t\t0.13\n2\t009\t钢笔\t1010101\t旧编码\t0.13\n"_s);
}

TEST_F(GoodsCommandTest, ExitStatusTellsWhatWentWrong)
{
    // Not a goods export file.
    WriteFile(file, "BM,MC\n001,pen\n");
    CliRun run = Goods({u"import"_s, file, u"--database"_s, database});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, u"文件格式不正确，请检查是否是开票软件中导出的自定义商品文件！\n"_s);

    // A file that cannot be read.
    run = Goods({u"import"_s, dir.filePath(u"missing.txt"_s), u"--database"_s, database});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_FALSE(run.err.isEmpty());

    // A line with more than 17 fields: the goods before it are merged all the same.
    goodsFile({u"002~铅笔~~~0.13"_s, QStringList(18, u"x"_s).join(u'~'), u"003~橡皮~~~0.13"_s});
    run = Goods({u"import"_s, file, u"--database"_s, database});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.err.isEmpty());
    EXPECT_EQ(QueryRows(database, u"select MC from qyspbm order by BM"_s).size(), 2u);

    // A catalogue that cannot be opened.
    run = Goods({u"list"_s, u"--database"_s, dir.filePath(u"none.dll"_s)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.err.isEmpty());

    for (const QStringList& usage : {QStringList{}, QStringList{u"delete"_s}, QStringList{u"import"_s},
                                     QStringList{u"list"_s, file}, QStringList{u"import"_s, file, u"--colour"_s}}) {
        run = Goods(usage);
        EXPECT_EQ(run.exitCode, 2) << usage.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(u"qelvano-cli goods import"_s));
    }
    run = Goods({u"--help"_s});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains(u"--keep-existing"_s));
}

// Two qelvano-cli processes importing into one catalogue at once, pair after pair on a fresh
// catalogue: every pair must leave every goods of both files in it, and both must say so.
TEST_F(GoodsCommandTest, TwoImportsAtOnceKeepEveryGoodsOfBoth)
{
    auto goodsFileOf = [&](const QString& name, const QString& prefix) {
        QStringList lines{u"{商品编码}\"~\""_s, u"编码~名称"_s, u"说明"_s};
        for (int i = 0; i < 30; ++i)
            lines << u"%1%2~%1%2~~~0.13"_s.arg(prefix).arg(i);
        const QString path = dir.filePath(name);
        WriteFile(path, EncodeGbk(lines.join(u"\r\n"_s)));
        return path;
    };
    const QString fileA = goodsFileOf(u"a.txt"_s, u"甲"_s);
    const QString fileB = goodsFileOf(u"b.txt"_s, u"乙"_s);
    const QString empty = dir.filePath(u"empty.dll"_s);
    CreateGoodsDatabase(empty);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    int pairs = 0;
    for (; pairs < 60 && std::chrono::steady_clock::now() < deadline; ++pairs) {
        QFile::remove(database);
        ASSERT_TRUE(QFile::copy(empty, database));
        QProcess a, b;
        a.start(QStringLiteral(QELVANO_BIN_DIR "/qelvano-cli"), {u"goods"_s, u"import"_s, fileA, u"--database"_s, database});
        b.start(QStringLiteral(QELVANO_BIN_DIR "/qelvano-cli"),
                {u"goods"_s, u"import"_s, fileB, u"--keep-existing"_s, u"--database"_s, database});
        ASSERT_TRUE(a.waitForFinished(30000) && b.waitForFinished(30000));
        ASSERT_EQ(a.exitCode(), 0) << "pair " << pairs << ": " << a.readAllStandardError().toStdString();
        ASSERT_EQ(b.exitCode(), 0) << "pair " << pairs << ": " << b.readAllStandardError().toStdString();
        const auto rows = QueryRows(database, u"select count(*), count(distinct MC) from qyspbm"_s);
        ASSERT_EQ(rows[0][0], u"60"_s) << "pair " << pairs;
        ASSERT_EQ(rows[0][1], u"60"_s) << "pair " << pairs;
    }
    EXPECT_GE(pairs, 1);
}

} // namespace
