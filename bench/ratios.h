#pragma once
// The main of a benchmark program that measures its cases beside their floors: repetitions run in
// random order, so that a busy machine weighs on both alike, and the ratios of the medians (wall
// and CPU time) printed after the console report.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// (case, floor) by their function names.
using Ratios = std::vector<std::pair<std::string, std::string>>;

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(Ratios ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void print_ratios() const {
        for (const auto& [what, of] : ratios_) {
            const auto a = medians_.find(what), b = medians_.find(of);
            if (a == medians_.end() || b == medians_.end() || b->second.first <= 0 || b->second.second <= 0) continue;
            std::printf("%-17s %.2fx %-30s wall %.3f against %.3f; CPU %.2fx, %.3f against %.3f (%s)\n", what.c_str(),
                        a->second.first / b->second.first, of.c_str(), a->second.first, b->second.first,
                        a->second.second / b->second.second, a->second.second, b->second.second,
                        benchmark::GetTimeUnitString(unit_));
        }
    }

    void unit(benchmark::TimeUnit u) { unit_ = u; }

private:
    Ratios ratios_;
    benchmark::TimeUnit unit_ = benchmark::kMillisecond;
    std::map<std::string, std::pair<double, double>> medians_;  // wall, CPU
};

inline int run_with_ratios(int argc, char** argv, Ratios ratios, benchmark::TimeUnit unit) {
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter(std::move(ratios));
    reporter.unit(unit);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
