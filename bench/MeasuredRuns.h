#pragma once
// What the benchmark programs that compare a target with its baseline share: the console
// table as Google Benchmark prints it, each run's real time per iteration and items per
// second kept by name, and the program's own comparison printed once all have run.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qelvano::bench {

struct Measured {
    double secondsPerIteration = 0;
    double itemsPerSecond = 0; // 0 when the benchmark counts no items
};
// By the benchmark's name as registered, e.g. "BM_FindGoodsByName" or "Search/1 char".
using MeasuredRuns = std::map<std::string, Measured>;

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const auto items = run.counters.find("items_per_second");
            measured[run.run_name.function_name] = {run.real_accumulated_time / double(run.iterations),
                                                    items == run.counters.end() ? 0.0 : double(items->second)};
        }
    }

    MeasuredRuns measured;
};

// The body of main once the benchmarks are registered: runs those the command line selects,
// then `compare` with what was measured. 1 for an unknown argument, else 0.
inline int RunAndCompare(int argc, char** argv, const std::function<void(const MeasuredRuns&)>& compare)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    compare(reporter.measured);
    benchmark::Shutdown();
    return 0;
}

} // namespace qelvano::bench
