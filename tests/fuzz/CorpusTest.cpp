// Every input kept under tests/fuzz/corpus/<target>/ (the reproducers of faults the fuzzers found,
// and the seeds they start from) goes through its target in the normal test run, under the
// sanitizers: a fault that comes back fails here without a fuzzer.
#include "tests/fuzz/FuzzTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(QM_SOURCE_DIR) / "tests/fuzz/corpus";

std::vector<std::uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzCorpus : public ::testing::TestWithParam<qm_fuzz::Target> {};

TEST_P(FuzzCorpus, EveryKeptInputRunsThroughItsTarget) {
    const auto& target = GetParam();
    const fs::path folder = kCorpus / std::string(target.name);
    ASSERT_TRUE(fs::is_directory(folder)) << "every target keeps its inputs in " << folder;
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    ASSERT_FALSE(inputs.empty()) << "no input in " << folder;
    std::sort(inputs.begin(), inputs.end());
    for (const auto& path : inputs) {
        SCOPED_TRACE(path.filename().string());
        const auto bytes = readAll(path);
        target.run(bytes);
    }
}

TEST(FuzzCorpus, EveryFolderNamesATarget) {
    for (const auto& entry : fs::directory_iterator(kCorpus))
        EXPECT_NE(qm_fuzz::findTarget(entry.path().filename().string()), nullptr) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         ::testing::ValuesIn(qm_fuzz::targets().begin(), qm_fuzz::targets().end()),
                         [](const auto& info) {
                             std::string name(info.param.name);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
