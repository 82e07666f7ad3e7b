#pragma once
// How the benchmark programs run: a failed benchmark (an error, or a check that skips with an
// error, such as the load run's "none lost") fails the program, and repetitions that are to be
// compared can run interleaved.
//
//     int main(int argc, char** argv) { return qm::bench::runAll(argc, argv); }
//
// Google Benchmark's own main returns 0 whatever the runs reported; these return 1 when any run
// failed, so `make bench` (scripts/run-benchmarks.sh) sees it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qm::bench {

/// A reporter that passes every run on to `Base` and remembers the failed ones. The context is
/// printed once, however many times the benchmarks are started.
template <class Base> class FailureCounting : public Base {
public:
    bool ReportContext(const benchmark::BenchmarkReporter::Context& context) override {
        if (contextReported_) return true;
        contextReported_ = true;
        return Base::ReportContext(context);
    }
    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override {
        for (const auto& run : runs)
            if (run.error_occurred) failed_.push_back(run.benchmark_name() + ": " + run.error_message);
        Base::ReportRuns(runs);
    }
    /// "name: message" of each failed run, in order.
    [[nodiscard]] const std::vector<std::string>& failed() const { return failed_; }

private:
    bool contextReported_ = false;
    std::vector<std::string> failed_;
};

/// Runs the benchmarks named `names` (the registered name; what Google Benchmark adds after a
/// "/", such as "min_time:1.000", may follow) in turns, `repetitions` times: the first
/// run of each, then the second of each, ... so that load from elsewhere on the machine hits them
/// alike. Each benchmark is registered without repetitions of its own.
template <class Reporter>
void runInterleaved(const std::vector<std::string>& names, int repetitions, Reporter& reporter) {
    for (int i = 0; i < repetitions; ++i)
        for (const auto& name : names)
            benchmark::RunSpecifiedBenchmarks(&reporter, "^" + name + "(/|$)");
}

/// The exit status for `reporter`'s runs: 1 when any failed (listed on stderr), else 0.
template <class Reporter> int exitStatus(const Reporter& reporter) {
    for (const auto& failure : reporter.failed())
        std::fprintf(stderr, "benchmark failed: %s\n", failure.c_str());
    return reporter.failed().empty() ? 0 : 1;
}

/// Every benchmark of the program, on the console; 1 when any failed.
inline int runAll(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    FailureCounting<benchmark::ConsoleReporter> reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return exitStatus(reporter);
}

} // namespace qm::bench
