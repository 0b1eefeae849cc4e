#pragma once

// Console reporter that prints, after the run, each benchmark's time as a ratio of its outside
// reference measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Pairs of (benchmark, reference benchmark).
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs) : pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nRatios against the outside reference:\n");
        for (const auto& [name, reference] : pairs_) {
            const auto a = times_.find(name);
            const auto b = times_.find(reference);
            if (a == times_.end() || b == times_.end() || b->second <= 0.0)
                continue;
            std::printf("  %-40s / %-34s %10.4fx\n", name.c_str(), reference.c_str(), a->second / b->second);
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, double> times_;
};

// main() of a benchmark executable with ratio pairs.
#define ORNIK_BENCHMARK_MAIN_WITH_RATIOS(...)                                                                          \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        benchmark::Initialize(&argc, argv);                                                                            \
        RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{__VA_ARGS__});                        \
        benchmark::RunSpecifiedBenchmarks(&reporter);                                                                  \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
