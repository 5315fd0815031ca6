// Loads workbooks with our reader and visits every cell of every worksheet, as the
// sales-list import does for its sheet. Prints one JSON line per file:
//   {"file": ..., "seconds": wall, "cpu_seconds": CPU, "cells": visited, "peak_rss_mb": ...}
// with the best of N runs. Run one file per process to see that file's peak memory.
#include "platform/UserError.h"
#include "sheet/Workbook.h"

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

Visit VisitAll(const Workbook& workbook)
{
    Visit v;
    for (int i = 0; i < workbook.worksheetCount(); ++i) {
        const Worksheet& sheet = workbook.worksheet(i);
        const UsedRange range = sheet.usedRange();
        for (int row = range.firstRow; row <= range.lastRow; ++row)
            for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
                const Cell& cell = sheet.cell(column, row);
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
    }
    return v;
}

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
    int runs = 3;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) {
        runs = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--runs N] workbook...\n", argv[0]);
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
                const auto workbook = Workbook::Load(path);
                visit = VisitAll(*workbook);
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
