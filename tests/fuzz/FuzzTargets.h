#pragma once
// The fuzz targets: each feeds one input to one reader of the program, the way a file or a reply
// from outside reaches it. libFuzzer runs them (`make fuzz`, tests/fuzz/main/); the corpus test
// replays every kept input (tests/fuzz/corpus/<target>/) through the same entry points in the
// normal test run. A target must never crash, hang or leak on any input; what it reads is thrown
// away.

#include <cstdint>
#include <span>
#include <string_view>

namespace qm_fuzz {

struct Target {
    std::string_view name; ///< also the folder of its inputs under tests/fuzz/corpus/
    void (*run)(std::span<const std::uint8_t> input);
};

/// Every target.
[[nodiscard]] std::span<const Target> targets();
/// The target called `name`, or null.
[[nodiscard]] const Target* findTarget(std::string_view name);

} // namespace qm_fuzz
