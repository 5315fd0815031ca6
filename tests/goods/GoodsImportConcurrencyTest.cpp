// Two imports into one catalogue at the same time, each on its own connection, as two
// windows or a window and qelvano-cli make them: neither may lose the other's goods.
#include "goods/DatabaseError.h"
#include "goods/GoodsDatabase.h"
#include "support/GoodsDatabaseFile.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace Qt::StringLiterals;

namespace qelvano::testing {
namespace {

using Step = GoodsDatabase::ImportStep;

// `count` goods named "<prefix>0", "<prefix>1", …
std::vector<GoodsRecord> GoodsNamed(const QString& prefix, int count)
{
    std::vector<GoodsRecord> goods;
    for (int i = 0; i < count; ++i)
        goods.push_back(Goods({prefix + QString::number(i), prefix + QString::number(i), {}, {}, u"0.13"_s}));
    return goods;
}

QSet<QString> Names(const std::vector<GoodsRecord>& goods)
{
    QSet<QString> names;
    for (const GoodsRecord& g : goods)
        names.insert(g.text(GoodsRecord::MC));
    return names;
}

QSet<QString> TableNames(const QString& path, const char* table)
{
    QSet<QString> names;
    for (const auto& row : QueryRows(path, u"select MC from "_s + QLatin1StringView(table)))
        names.insert(row[0].value_or(QString()));
    return names;
}

class GoodsImportConcurrencyTest : public ::testing::Test {
protected:
    GoodsImportConcurrencyTest() { CreateGoodsDatabase(path); }

    QTemporaryDir dir;
    QString path = dir.filePath(u"data.dll"_s);
    const std::vector<GoodsRecord> fileA = GoodsNamed(u"甲"_s, 40);
    const std::vector<GoodsRecord> fileB = GoodsNamed(u"乙"_s, 40);
};

// Both imports start together on fresh catalogues, round after round; every round must end
// with every goods of both files in the catalogue.
TEST_F(GoodsImportConcurrencyTest, TwoImportsAtOnceKeepEveryGoodsOfBoth)
{
    const QString empty = dir.filePath(u"empty.dll"_s);
    ASSERT_TRUE(QFile::copy(path, empty));
    const QSet<QString> both = Names(fileA) | Names(fileB);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int rounds = 0;
    for (; rounds < 100 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(empty, path));
        std::atomic<int> ready{0};
        auto import = [&](const std::vector<GoodsRecord>& goods, bool overwrite) -> QString {
            GoodsDatabase db(path);
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            try {
                db.ImportGoods(goods, overwrite);
            } catch (const DatabaseError& e) {
                return e.message();
            }
            return {};
        };
        // One replaces same-named goods and one keeps them, so both merge forms meet.
        auto a = std::async(std::launch::async, import, std::cref(fileA), true);
        auto b = std::async(std::launch::async, import, std::cref(fileB), rounds % 2 == 0);
        const QString errorA = a.get(), errorB = b.get();
        ASSERT_EQ(errorA, QString()) << "round " << rounds;
        ASSERT_EQ(errorB, QString()) << "round " << rounds;
        ASSERT_EQ(TableNames(path, "qyspbm"), both) << "round " << rounds;
    }
    EXPECT_GE(rounds, 1);
}

// One import is held between its steps while the other starts: the other waits for the
// whole of the first, and then runs whole itself.
TEST_F(GoodsImportConcurrencyTest, AnImportPausedBetweenItsStepsKeepsTheOtherOut)
{
    for (Step pauseAt : {Step::StagingCleared, Step::GoodsStaged}) {
        SCOPED_TRACE(int(pauseAt));
        ExecuteSql(path, u"delete from qyspbm; delete from ls_qyspbm"_s);
        std::promise<void> paused, resume;
        std::shared_future<void> resumed = resume.get_future().share();
        GoodsDatabase first(path);
        first.SetImportStepHook([&](Step step) {
            if (step != pauseAt)
                return;
            paused.set_value();
            resumed.wait();
        });
        auto a = std::async(std::launch::async, [&] { first.ImportGoods(fileA, true); });
        paused.get_future().wait();

        std::atomic<bool> secondDone{false};
        auto b = std::async(std::launch::async, [&] {
            GoodsDatabase second(path);
            second.ImportGoods(fileB, true);
            secondDone = true;
        });
        // While the first is held, the second cannot clear, stage or merge anything, and
        // a reader still sees the catalogue as it was.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(secondDone.load());
        EXPECT_TRUE(TableNames(path, "qyspbm").isEmpty());

        resume.set_value();
        EXPECT_NO_THROW(a.get());
        EXPECT_NO_THROW(b.get());
        EXPECT_EQ(TableNames(path, "qyspbm"), Names(fileA) | Names(fileB));
        EXPECT_EQ(TableNames(path, "ls_qyspbm"), Names(fileB)) << "the later import staged last";
    }
}

// Held beyond the other's wait, the first import makes the other fail with a message saying
// the catalogue is in use; the other changes nothing.
TEST_F(GoodsImportConcurrencyTest, ACatalogueBusyBeyondTheWaitRefusesTheImportWhole)
{
    std::promise<void> paused, resume;
    std::shared_future<void> resumed = resume.get_future().share();
    GoodsDatabase first(path);
    first.SetImportStepHook([&](Step step) {
        if (step != Step::GoodsStaged)
            return;
        paused.set_value();
        resumed.wait();
    });
    auto a = std::async(std::launch::async, [&] { first.ImportGoods(fileA, true); });
    paused.get_future().wait();

    GoodsDatabase second(path);
    second.SetBusyWait(200);
    try {
        second.ImportGoods(fileB, true);
        ADD_FAILURE() << "the busy catalogue was written";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code() & 0xff, SQLITE_BUSY);
        EXPECT_TRUE(e.message().contains(u"正被其他程序使用"_s)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path))) << e.message().toStdString();
    }
    resume.set_value();
    a.get();
    EXPECT_EQ(TableNames(path, "qyspbm"), Names(fileA));
    EXPECT_EQ(TableNames(path, "ls_qyspbm"), Names(fileA));

    // Once the first is done, the second goes through.
    second.ImportGoods(fileB, true);
    EXPECT_EQ(TableNames(path, "qyspbm"), Names(fileA) | Names(fileB));
}

} // namespace
} // namespace qelvano::testing
