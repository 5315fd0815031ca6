// Searching the official code table as "查找编码" does on every keystroke, for typical queries
// of one, two, three, four and more characters (and a code prefix), each beside its baseline
// in the same run: a plain LIKE scan of the four text columns over the whole table, on a
// connection opened once, taking the first rows it meets without ranking them.
//
// Run it from the build folder: `bin/code_search_bench` (reads bin/data.dll, as shipped).
#include "MeasuredRuns.h"
#include "goods/OfficialCodeTable.h"

#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace qelvano;

namespace {

constexpr int kLimit = 201; // what the dialog asks for: 200 shown, one more to know there are more
constexpr double kGoalMs = 50;

const QString& DatabasePath()
{
    static const QString path = QStringLiteral(QELVANO_BIN_DIR "/data.dll");
    return path;
}

struct Query {
    const char* label;
    const char* text;
};

// What office staff type: a character, a word, a phrase, a code's first digits.
const Query kQueries[] = {
    {"1 char", "茶"},        {"1 char, rare", "镁"},     {"2 chars", "软件"},      {"2 chars, common", "服务"},
    {"3 chars", "办公桌"},   {"3 chars, common", "农产品"}, {"4 chars", "旅游服务"}, {"4 chars, none", "不存在的"},
    {"6 chars", "信息技术服务"}, {"9 chars", "计算机软件开发服务"}, {"code prefix", "30402"},
};

void BM_Search(benchmark::State& state, const char* text)
{
    DatabaseCodeTable table(DatabasePath());
    const QString query = QString::fromUtf8(text);
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<OfficialCode> codes = table.Search(query, kLimit);
        found = codes.size();
        benchmark::DoNotOptimize(codes.data());
    }
    state.counters["found"] = double(found);
}

void BM_LikeScan(benchmark::State& state, const char* text)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(DatabasePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open data.dll");
        sqlite3_close(db);
        return;
    }
    const bool digits = QString::fromUtf8(text).front().isDigit();
    const char* sql = digits ? "select SPBM, SPMC, SPBMJC, HZX, ZZSSL, ZZSTSGL, GJZ, SM from ssflbm "
                               "where SPBM like ?1 limit ?2"
                             : "select SPBM, SPMC, SPBMJC, HZX, ZZSSL, ZZSTSGL, GJZ, SM from ssflbm "
                               "where SPMC like ?1 or SPBMJC like ?1 or GJZ like ?1 or SM like ?1 limit ?2";
    const std::string pattern = digits ? std::string(text) + "%" : "%" + std::string(text) + "%";
    std::size_t found = 0;
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, pattern.c_str(), int(pattern.size()), SQLITE_STATIC);
        sqlite3_bind_int(stmt, 2, kLimit);
        found = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < 8; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            ++found;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    state.counters["found"] = double(found);
}

// Each query's search against its baseline and the goal.
void Summarize(const bench::MeasuredRuns& measured)
{
    std::printf("\nSearch per keystroke (ms), beside a plain LIKE scan of the whole table; goal under %.0f ms\n", kGoalMs);
    std::printf("%-18s %-22s %10s %10s %8s  %s\n", "query", "text", "search", "LIKE scan", "ratio", "goal");
    for (const Query& q : kQueries) {
        const auto search = measured.find(std::string("Search/") + q.label);
        const auto scan = measured.find(std::string("LikeScan/") + q.label);
        if (search == measured.end() || scan == measured.end())
            continue;
        const double searchMs = search->second.secondsPerIteration * 1000;
        const double scanMs = scan->second.secondsPerIteration * 1000;
        std::printf("%-18s %-22s %10.3f %10.3f %7.2fx  %s\n", q.label, q.text, searchMs, scanMs, searchMs / scanMs,
                    searchMs < kGoalMs ? "met" : "MISSED");
    }
    std::printf("(ratio: search time over the scan's; under 1 is faster than the scan)\n");
}

} // namespace

int main(int argc, char** argv)
{
    for (const Query& q : kQueries) {
        benchmark::RegisterBenchmark((std::string("Search/") + q.label).c_str(), BM_Search, q.text)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("LikeScan/") + q.label).c_str(), BM_LikeScan, q.text)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return bench::RunAndCompare(argc, argv, Summarize);
}
