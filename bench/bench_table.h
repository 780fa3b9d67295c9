// A tiny harness for the benchmark programs: repeat a measurement, print a table row
// with the target, the median and the worst run.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct BenchRow {
    std::string measure;
    std::string unit;
    double target = 0;
    std::vector<double> samples;
};

inline void PrintBenchHeader()
{
    std::printf("%-52s %10s %10s %10s %8s  %s\n", "measure", "target", "median", "max", "unit", "");
}

inline void PrintBenchRow(BenchRow row)
{
    std::sort(row.samples.begin(), row.samples.end());
    const double median = row.samples.empty() ? 0 : row.samples[row.samples.size() / 2];
    const double worst = row.samples.empty() ? 0 : row.samples.back();
    std::printf("%-52s %10.3f %10.3f %10.3f %8s  %s\n", row.measure.c_str(), row.target, median, worst,
                row.unit.c_str(), median <= row.target ? "ok" : "OVER");
    std::fflush(stdout);
}

// A row that is measured for comparison in the same run (a floor, the take alone): no target.
inline void PrintBenchReference(BenchRow row)
{
    std::sort(row.samples.begin(), row.samples.end());
    const double median = row.samples.empty() ? 0 : row.samples[row.samples.size() / 2];
    const double worst = row.samples.empty() ? 0 : row.samples.back();
    std::printf("%-52s %10s %10.3f %10.3f %8s\n", row.measure.c_str(), "-", median, worst, row.unit.c_str());
    std::fflush(stdout);
}

// Milliseconds taken by one call of f.
inline double TimeMs(const std::function<void()>& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
