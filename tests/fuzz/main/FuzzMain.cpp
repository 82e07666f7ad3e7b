// The libFuzzer entry of one target, chosen when it is built (QM_FUZZ_TARGET).
#include "tests/fuzz/FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const qm_fuzz::Target* target = [] {
        const auto* found = qm_fuzz::findTarget(QM_FUZZ_TARGET);
        if (!found) {
            std::fprintf(stderr, "no fuzz target called %s\n", QM_FUZZ_TARGET);
            std::abort();
        }
        return found;
    }();
    target->run({data, size});
    return 0;
}
