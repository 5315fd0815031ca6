// One keystroke in "查找编码": the dialog's search and the filling of its result table, under
// the offscreen platform, beside the search of the code table alone in the same run; the
// difference is what the table costs. Queries of one to nine characters.
//   QT_QPA_PLATFORM=offscreen bin/code_search_dialog_bench   (reads bin/data.dll)
#include "app/CodeSearchDialog.h"
#include "goods/OfficialCodeTable.h"

#include <QApplication>
#include <QTableWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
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

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                ms_[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations) * 1000;
    }
    void Summarize() const
    {
        std::printf("\nOne keystroke in the dialog (search and table) beside the search alone; goal under 50 ms\n");
        for (const char* q : kQueries) {
            const auto k = ms_.find(std::string("Keystroke/") + q);
            const auto s = ms_.find(std::string("SearchOnly/") + q);
            if (k == ms_.end() || s == ms_.end())
                continue;
            std::printf("%-12s keystroke %8.3f ms, search alone %8.3f ms, ratio %5.2fx, goal %s\n", q, k->second,
                        s->second, k->second / s->second, k->second < 50 ? "met" : "MISSED");
        }
    }

private:
    std::map<std::string, double> ms_;
};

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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Summarize();
    benchmark::Shutdown();
    return 0;
}
