/*
 * Measures bracket nesting in one pass over the raw text, with a counter instead of recursion, so
 * deep input costs no stack here.
 */
#include "platform/host/Object.h"

namespace platform {

bool jsonNestsDeeperThan(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, "[[1]]" passes and "[[[" returns true at its third bracket.
            if (++depth > maxDepth) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closer at depth 0 is ignored, as the unsigned count would wrap.
            --depth;
        }
    }
    return false;
}

} // namespace platform
