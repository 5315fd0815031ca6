// Importing a goods export file of 50,000 goods into a catalogue of 50,000, and 100,000
// lookups by name, each measured beside its baseline in the same run:
//  - the import's baseline stages every goods line with its own autocommitted insert
//    (one disk sync per line);
//  - the lookups run each on its own and, as the code assignment runs them, under one read
//    transaction; their baseline prepares a statement for every lookup with the name written into
//    the text, on a catalogue without the index on the trimmed name (run on fewer lookups
//    and compared per lookup, since it reads the whole catalogue each time).
#include "goods/GoodsDatabase.h"
#include "goods/GoodsFileReader.h"
#include "goods/GoodsStatements.h"
#include "platform/Gbk.h"
#include "support/GoodsDatabaseFile.h"
#include "MeasuredRuns.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

using namespace qelvano;

namespace {

constexpr int kCatalogueSize = 50'000;
constexpr int kFileGoods = 50'000;
constexpr int kLookups = 100'000;
constexpr int kBaselineLookups = 500;

QString Name(int i)
{
    return QStringLiteral("办公用品%1号 黑色").arg(i);
}

GoodsRecord MakeGoods(int i)
{
    return testing::Goods({QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')), Name(i), QStringLiteral("BGYP%1").arg(i),
                           QString(), QStringLiteral("0.13"), QStringLiteral("A%1型").arg(i % 97), QStringLiteral("个"),
                           QStringLiteral("%1.50").arg(i % 1000), QStringLiteral("N"), QStringLiteral("N"),
                           QStringLiteral("N"), QStringLiteral("1060201070000000000"), QStringLiteral("0"),
                           QStringLiteral("办公用品"), QString(), QString(), QStringLiteral("33.0")});
}

// Everything the benchmarks share, made once in a folder of the current directory, so the
// databases live on the disk the program would write to (a RAM disk would hide the cost
// of a disk sync).
struct Fixture {
    QTemporaryDir dir{QDir::current().filePath(QStringLiteral("goods-bench-XXXXXX"))};
    QString goodsFile;
    QString catalogue;         // 50,000 goods, indexed as shipped
    QString unindexedCatalogue;

    Fixture()
    {
        if (!dir.isValid())
            throw std::runtime_error("cannot make a folder in the current directory");
        // Half the file's goods are in the catalogue already, half are new.
        QString text = QStringLiteral("{商品编码}[分隔符]\"~~\"\r\n// 每行格式 :\r\n// 编码~~名称~~简码~~商品税目~~税率\r\n");
        for (int i = kCatalogueSize / 2; i < kCatalogueSize / 2 + kFileGoods; ++i) {
            const GoodsRecord goods = MakeGoods(i);
            QStringList fields;
            for (const auto& field : goods.fields)
                fields << field.value_or(QString());
            text += fields.join(QStringLiteral("~~")) + QStringLiteral("\r\n");
        }
        goodsFile = dir.filePath(QStringLiteral("goods.txt"));
        QFile file(goodsFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(EncodeGbk(text)) < 0)
            throw std::runtime_error("cannot write the goods file");
        file.close();

        std::vector<GoodsRecord> goods;
        for (int i = 0; i < kCatalogueSize; ++i)
            goods.push_back(MakeGoods(i));
        catalogue = dir.filePath(QStringLiteral("catalogue.dll"));
        testing::CreateGoodsDatabase(catalogue);
        testing::InsertGoods(catalogue, "qyspbm", goods);
        unindexedCatalogue = dir.filePath(QStringLiteral("unindexed.dll"));
        testing::CreateGoodsDatabase(unindexedCatalogue, QStringLiteral("drop index qyspbm_trim_mc;"));
        testing::InsertGoods(unindexedCatalogue, "qyspbm", goods);
    }

    // A fresh copy of the catalogue for one import.
    QString CatalogueCopy() const
    {
        const QString copy = dir.filePath(QStringLiteral("import.dll"));
        QFile::remove(copy);
        if (!QFile::copy(catalogue, copy))
            throw std::runtime_error("cannot copy the catalogue");
        return copy;
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// The baseline stages every goods in a transaction of its own, each insert committing by
// itself, then merges: the import as plain autocommit statements would do it.
void ImportOneByOne(const QString& path, const std::vector<GoodsRecord>& records)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open the catalogue copy");
    }
    sqlite3_exec(db, goods_sql::kClearStaging, nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into ls_qyspbm(BM,MC,JM,SPSM,SL,GGXH,JLDW,DJ,HSJBZ,YCBZ,ZWHZYQT,SSFLBM,SFXSYHZC,SSFLBMMC,"
                       "SYZCLX,LSLBS,BMBBH)values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    for (const GoodsRecord& goods : records) {
        for (int f = 0; f < GoodsRecord::kFieldCount; ++f) {
            if (goods.fields[f]) {
                const QByteArray utf8 = goods.fields[f]->toUtf8();
                sqlite3_bind_text(insert, f + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(insert, f + 1);
            }
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
    sqlite3_exec(db, goods_sql::kDeleteStagedNames, nullptr, nullptr, nullptr);
    sqlite3_exec(db, goods_sql::kInsertNewNames, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void Import(benchmark::State& state, bool stageInOneTransaction)
{
    Fixture& fixture = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = fixture.CatalogueCopy();
        state.ResumeTiming();

        const GoodsFileReading reading = ReadGoodsFile(fixture.goodsFile);
        if (reading.outcome != GoodsFileReading::Outcome::Accepted || reading.records.size() != kFileGoods) {
            state.SkipWithError("the goods file was not read whole");
            return;
        }
        if (stageInOneTransaction) {
            GoodsDatabase db(copy);
            db.ImportGoods(reading.records, true);
        } else {
            ImportOneByOne(copy, reading.records);
        }

        state.PauseTiming();
        if (GoodsDatabase(copy).ListCatalogue().size() != size_t(kCatalogueSize / 2 + kFileGoods))
            state.SkipWithError("the merge did not give the expected catalogue");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFileGoods);
}

// The reading alone, for the share of the import it takes.
void BM_ReadGoodsFile(benchmark::State& state)
{
    for (auto _ : state) {
        const GoodsFileReading reading = ReadGoodsFile(Shared().goodsFile);
        if (reading.records.size() != kFileGoods)
            state.SkipWithError("the goods file was not read whole");
    }
    state.SetItemsProcessed(state.iterations() * kFileGoods);
}

void BM_ImportGoodsFile(benchmark::State& state)
{
    Import(state, true);
}

void BM_ImportGoodsFile_Baseline(benchmark::State& state)
{
    Import(state, false);
}

// Names looked up: four of five are in the catalogue.
QString LookupName(int k)
{
    return Name(int((k * 7919LL) % (kCatalogueSize + kCatalogueSize / 4)));
}

void FindGoods(benchmark::State& state, bool inOneReadTransaction)
{
    GoodsDatabase db(Shared().catalogue);
    std::vector<QString> names;
    for (int k = 0; k < kLookups; ++k)
        names.push_back(LookupName(k));
    int found = 0;
    for (auto _ : state) {
        found = 0;
        if (inOneReadTransaction)
            db.BeginLookups();
        for (const QString& name : names)
            found += db.FindGoodsByName(name).has_value();
        if (inOneReadTransaction)
            db.EndLookups();
    }
    if (found != kLookups * 4 / 5)
        state.SkipWithError("unexpected number of goods found");
    state.SetItemsProcessed(state.iterations() * kLookups);
}

// Each lookup a statement of its own, committed by itself.
void BM_FindGoodsByName(benchmark::State& state)
{
    FindGoods(state, false);
}

// As the code assignment runs them: all lookups under one read transaction.
void BM_FindGoodsByName_Batched(benchmark::State& state)
{
    FindGoods(state, true);
}

void BM_FindGoodsByName_Baseline(benchmark::State& state)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(Shared().unindexedCatalogue).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        state.SkipWithError("cannot open the catalogue");
        sqlite3_close(db);
        return;
    }
    for (auto _ : state) {
        for (int k = 0; k < kBaselineLookups; ++k) {
            QString name = LookupName(k);
            name.replace(QLatin1Char('\''), QLatin1StringView("''"));
            const QByteArray sql =
                (QStringLiteral("select * from qyspbm where SL is not null and trim(MC)='") + name + u'\'').toUtf8();
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            }
            sqlite3_finalize(stmt);
        }
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kBaselineLookups);
}

BENCHMARK(BM_ReadGoodsFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ImportGoodsFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ImportGoodsFile_Baseline)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FindGoodsByName)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FindGoodsByName_Batched)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FindGoodsByName_Baseline)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Each target against its baseline and its goal.
void Compare(const bench::MeasuredRuns& measured, const char* what, const std::string& target,
             const std::string& baseline, int a, int b, double goalSeconds, double goalRatio)
{
    const auto t = measured.find(target);
    const auto base = measured.find(baseline);
    std::printf(what, a, b);
    if (t == measured.end() || base == measured.end()) {
        std::printf(": not measured\n");
        return;
    }
    const double ratio = t->second.itemsPerSecond / base->second.itemsPerSecond;
    std::printf(": %.3f s (goal under %.1f s: %s); baseline %.0f items/s, this %.0f items/s: %.1fx",
                t->second.secondsPerIteration, goalSeconds, t->second.secondsPerIteration < goalSeconds ? "met" : "MISSED",
                base->second.itemsPerSecond, t->second.itemsPerSecond, ratio);
    if (goalRatio > 0)
        std::printf(" (goal at least %.0fx: %s)", goalRatio, ratio >= goalRatio ? "met" : "MISSED");
    std::printf("\n");
}

void Summarize(const bench::MeasuredRuns& measured)
{
    std::printf("\n");
    Compare(measured, "Import of %d goods into %d (read, stage, merge)", "BM_ImportGoodsFile",
            "BM_ImportGoodsFile_Baseline", kFileGoods, kCatalogueSize, 2.0, 20.0);
    Compare(measured, "%d lookups by name in %d goods", "BM_FindGoodsByName", "BM_FindGoodsByName_Baseline", kLookups,
            kCatalogueSize, 1.0, 0.0);
    Compare(measured, "%d lookups by name in %d goods, one read transaction", "BM_FindGoodsByName_Batched",
            "BM_FindGoodsByName_Baseline", kLookups, kCatalogueSize, 1.0, 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndCompare(argc, argv, Summarize);
}
