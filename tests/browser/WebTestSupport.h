#pragma once
// Helpers for tests that run inside the browser: waiting for what the browser delivers later.

#include <emscripten.h>

#include <functional>
#include <string>

namespace webtest {

// Lets the browser's event loop run (fetch replies, socket events, decoding) until `done` is true
// or `timeoutMs` passed; `eachTurn` runs before every check (pump the host or the object here).
// True when `done` became true.
inline bool waitUntil(const std::function<bool()>& done, double timeoutMs = 5000,
                      const std::function<void()>& eachTurn = {}) {
    const double end = emscripten_get_now() + timeoutMs;
    for (;;) {
        if (eachTurn) eachTurn();
        if (done()) return true;
        if (emscripten_get_now() > end) return false;
        emscripten_sleep(5);
    }
}

// The value of a global of the page set by the test runner (window[name]), or "" when unset.
std::string pageGlobal(const char* name);

} // namespace webtest
