// How the benchmark programs run (bench/BenchRun.h): repetitions interleaved in turns, and a
// failed benchmark failing the program.
#include "bench/BenchRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reports nothing: only the failures are remembered.
class Quiet : public benchmark::BenchmarkReporter {
public:
    // Returning true lets the run go on; false would stop it before any benchmark.
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>&) override {}
};

std::string& order() {
    static std::string text;
    return text;
}

void registerOnce() {
    // The initializer runs once per process; registering again would make a filter match each name
    // twice.
    static const bool registered = [] {
        for (const char* name : {"Bench_A", "Bench_B"})
            benchmark::RegisterBenchmark(name, [name](benchmark::State& state) {
                for (auto _ : state)
                    benchmark::DoNotOptimize(name);
                // Placed after the loop to add one letter per repetition: index 6 of "Bench_A" is
                // 'A'. Without the fixed iteration count the library could call the function again
                // with growing counts, adding letters.
                order() += name[6];
            })->Iterations(1);
        benchmark::RegisterBenchmark("Bench_Lost", [](benchmark::State& state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(state.iterations());
            state.SkipWithError("requests were lost");
        })->Iterations(1);
        int argc = 1;
        char name[] = "bench_run_test";
        char* argv[] = {name, nullptr};
        benchmark::Initialize(&argc, argv);
        return true;
    }();
    (void)registered;
}

TEST(BenchRun, RepetitionsRunInTurnsAndOnlyAFailedRunFailsTheProgram) {
    registerOnce();
    qm::bench::FailureCounting<Quiet> good;
    order().clear();
    qm::bench::runInterleaved({"Bench_A", "Bench_B"}, 3, good);
    // Running each benchmark's repetitions together would give AAABBB instead.
    EXPECT_EQ(order(), "ABABAB");
    EXPECT_TRUE(good.failed().empty());
    EXPECT_EQ(qm::bench::exitStatus(good), 0);

    qm::bench::FailureCounting<Quiet> bad;
    // The slash matches because Iterations(1) appends "/iterations:1" to the name. Bench_A
    // succeeds in the same run, so one entry shows that only the failure is kept.
    benchmark::RunSpecifiedBenchmarks(&bad, "^Bench_(A|Lost)/");
    ASSERT_EQ(bad.failed().size(), 1u);
    EXPECT_EQ(bad.failed()[0].rfind("Bench_Lost/", 0), 0u) << bad.failed()[0];
    EXPECT_NE(bad.failed()[0].find(": requests were lost"), std::string::npos) << bad.failed()[0];
    EXPECT_EQ(qm::bench::exitStatus(bad), 1);
}

} // namespace
