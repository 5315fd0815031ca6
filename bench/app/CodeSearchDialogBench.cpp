// One keystroke in "查找编码": the dialog's search and the filling of its result table, under
// the offscreen platform, beside the search of the code table alone in the same run; the
// difference is what the table costs. Queries of one to nine characters.
//   QT_QPA_PLATFORM=offscreen bin/code_search_dialog_bench   (reads bin/data.dll)
#include "MeasuredRuns.h"
#include "app/CodeSearchDialog.h"
#include "goods/OfficialCodeTable.h"

#include <QApplication>
#include <QTableWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace qelvano;

namespace {

const char* const kQueries[] = {"茶", "软件", "服务", "农产品", "旅游服务", "信息技术服务", "计算机软件开发服务"};

DatabaseCodeTable& Table()
{
    static DatabaseCodeTable table(QStringLiteral(QELVANO_BIN_DIR "/data.dll"));
    return table;
}

void BM_Keystroke(benchmark::State& state, const char* text)
{
    CodeSearchDialog dialog([](const QString& t, int limit) { return Table().Search(t, limit); }, QStringLiteral("选中的行"));
    const QString query = QString::fromUtf8(text);
    for (auto _ : state) {
        dialog.searchFor(QString()); // as a cleared field, so the next text searches again
        dialog.searchFor(query);
    }
    state.counters["shown"] = dialog.results()->rowCount();
}

void BM_SearchOnly(benchmark::State& state, const char* text)
{
    const QString query = QString::fromUtf8(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(Table().Search(query, CodeSearchDialog::kShownCodes + 1));
}

void Summarize(const bench::MeasuredRuns& measured)
{
    std::printf("\nOne keystroke in the dialog (search and table) beside the search alone; goal under 50 ms\n");
    for (const char* q : kQueries) {
        const auto k = measured.find(std::string("Keystroke/") + q);
        const auto s = measured.find(std::string("SearchOnly/") + q);
        if (k == measured.end() || s == measured.end())
            continue;
        const double keystrokeMs = k->second.secondsPerIteration * 1000;
        const double searchMs = s->second.secondsPerIteration * 1000;
        std::printf("%-12s keystroke %8.3f ms, search alone %8.3f ms, ratio %5.2fx, goal %s\n", q, keystrokeMs, searchMs,
                    keystrokeMs / searchMs, keystrokeMs < 50 ? "met" : "MISSED");
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    for (const char* q : kQueries) {
        benchmark::RegisterBenchmark((std::string("Keystroke/") + q).c_str(), BM_Keystroke, q)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("SearchOnly/") + q).c_str(), BM_SearchOnly, q)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return bench::RunAndCompare(argc, argv, Summarize);
}
