// Loads workbooks with our reader and visits every cell of every worksheet. With --rows,
// visits the first worksheet's rows as they are decoded instead (VisitFirstWorksheetRows,
// the way the sales-list import reads), every column from A to the last one stored in any
// row. Prints one JSON line per file:
//   {"file": ..., "seconds": wall, "cpu_seconds": CPU, "cells": visited, "peak_rss_mb": ...}
// with the best of N runs. Run one file per process to see that file's peak memory.
#include "platform/MemoryReuse.h"
#include "platform/UserError.h"
#include "sheet/Workbook.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <string>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace qelvano::sheet;

namespace {

struct Visit {
    long long cells = 0;
    double checksum = 0;
};

void Add(Visit& v, const Cell& cell)
{
    ++v.cells;
    switch (cell.kind) {
    case CellKind::Number:
    case CellKind::FormulaNumber:
        v.checksum += cell.number;
        break;
    case CellKind::Text:
    case CellKind::FormulaText:
        v.checksum += cell.text.size();
        break;
    default:
        break;
    }
}

Visit VisitAll(const Workbook& workbook)
{
    Visit v;
    for (int i = 0; i < workbook.worksheetCount(); ++i) {
        const Worksheet& sheet = workbook.worksheet(i);
        const UsedRange range = sheet.usedRange();
        for (int row = range.firstRow; row <= range.lastRow; ++row)
            for (int column = range.firstColumn; column <= range.lastColumn; ++column)
                Add(v, sheet.cell(column, row));
    }
    return v;
}

// The rows of the first worksheet as they are decoded. Each row is looked at up to the
// widest column seen so far and a little further; the count is rows times columns, as
// for a used range.
class RowCounter final : public RowVisitor {
public:
    Visit visit;
    bool visitRow(int row, const RowCells& cells) override
    {
        if (firstRow_ < 0)
            firstRow_ = row;
        lastRow_ = row;
        for (int column = 0; column <= lastColumn_ + 8; ++column) {
            const Cell& cell = cells.cell(column);
            if (cell.kind == CellKind::Empty)
                continue;
            lastColumn_ = std::max(lastColumn_, column);
            Add(visit, cell);
            --visit.cells; // counted below, over the whole rectangle
        }
        return true;
    }
    void restart() override { *this = RowCounter(); }
    void finish() { visit.cells = firstRow_ < 0 ? 0 : (long long)(lastRow_ - firstRow_ + 1) * (lastColumn_ + 1); }

private:
    int firstRow_ = -1;
    int lastRow_ = -1;
    int lastColumn_ = -1;
};

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The process's own peak resident memory (VmHWM): unlike getrusage's ru_maxrss it does
// not carry over the peak of the process that started this one.
double PeakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

} // namespace

int main(int argc, char* argv[])
{
    // As qelvano and qelvano-cli do: without it the timings depend on how glibc's
    // adaptive mapping threshold happens to move during the first load.
    qelvano::KeepFreedMemoryForReuse();
    int runs = 3;
    int first = 1;
    bool rows = false;
    if (first < argc && std::strcmp(argv[first], "--rows") == 0) {
        rows = true;
        ++first;
    }
    if (argc > first + 1 && std::strcmp(argv[first], "--runs") == 0) {
        runs = std::max(1, std::atoi(argv[first + 1]));
        first += 2;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--rows] [--runs N] workbook...\n", argv[0]);
        return 2;
    }
    for (int a = first; a < argc; ++a) {
        const QString path = QString::fromLocal8Bit(argv[a]);
        double best = 1e300, bestCpu = 1e300;
        Visit visit;
        for (int r = 0; r < runs; ++r) {
            const auto start = std::chrono::steady_clock::now();
            const double startCpu = CpuSeconds();
            try {
                if (rows) {
                    RowCounter counter;
                    Workbook::VisitFirstWorksheetRows(path, counter);
                    counter.finish();
                    visit = counter.visit;
                } else {
                    const auto workbook = Workbook::Load(path);
                    visit = VisitAll(*workbook);
                }
            } catch (const qelvano::UserError& e) {
                std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
                return 1;
            }
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            best = std::min(best, elapsed.count());
            bestCpu = std::min(bestCpu, CpuSeconds() - startCpu);
        }
        std::printf("{\"file\": \"%s\", \"seconds\": %.4f, \"cpu_seconds\": %.4f, \"cells\": %lld, "
                    "\"checksum\": %.6g, \"peak_rss_mb\": %.1f}\n",
                    argv[a], best, bestCpu, visit.cells, visit.checksum, PeakResidentMegabytes());
    }
    return 0;
}
