/*
 * Keeps one time per benchmark name while the library reports runs, and looks the pairs up only
 * once everything has finished. ReportRuns() fills the containers that Finalize() reads, so the
 * two sides of a pair may run in either order. The names in a pair must equal benchmark_name() in
 * full, including argument and option suffixes, or the pair drops out of the table without a
 * message.
 */
#pragma once

// Console reporter that prints, after the run, each benchmark's time as a ratio of its outside
// reference measured in the same run, or "failed" when either side ended in an error or took no time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <set>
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
        for (const Run& run : runs) {
            // Repetitions share a name, so the last one reported stays; aggregates come under
            // names of their own, with a suffix such as "_mean".
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
            // A name stays failed even if a later run under it succeeds.
            if (run.error_occurred)
                failed_.insert(run.benchmark_name());
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        out << "\nRatios against the outside reference:\n";
        for (const auto& [name, reference] : pairs_) {
            const auto a = times_.find(name);
            const auto b = times_.find(reference);
            if (a == times_.end() || b == times_.end())
                continue; // not run: filtered out
            char line[512];
            // Each time is per iteration in that benchmark's own time unit, so both sides of a
            // pair must use the same one: 6 ms against 3 ms prints 2.0000x, but 6 ms against 3000
            // us prints 0.0020x.
            if (failed_.count(name) || failed_.count(reference) || a->second <= 0.0 || b->second <= 0.0)
                std::snprintf(line, sizeof line, "  %-40s / %-34s %11s\n", name.c_str(), reference.c_str(), "failed");
            else
                std::snprintf(line, sizeof line, "  %-40s / %-34s %10.4fx\n", name.c_str(), reference.c_str(),
                              a->second / b->second);
            out << line;
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, double> times_;
    std::set<std::string> failed_;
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
