/*
 * Reports changes of the browser's online state as CHANGE events. The JavaScript listeners only
 * append to a queue kept under this object's id; poll() drains that queue, so handlers run inside
 * poll() and not inside a browser event. The constructor registers the listeners and the
 * destructor removes them.
 */
#include "platform/backends/web/BrowserReachability.h"

#include <emscripten.h>

// clang-format off
// clang-format off
EM_JS(int, qm_reach_online, (), {
    return (typeof navigator === "undefined" || navigator.onLine !== false) ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(void, qm_reach_listen, (int id), {
    var R = Module.qmReach || (Module.qmReach = {});
    var entry = R[id] = { queue: [] };
    entry.online = function () { entry.queue.push(1); };
    entry.offline = function () { entry.queue.push(0); };
    window.addEventListener("online", entry.online);
    window.addEventListener("offline", entry.offline);
});
// clang-format on

// The oldest queued answer (0 or 1), or -1 when none is left.
// clang-format off
EM_JS(int, qm_reach_next, (int id), {
    var entry = Module.qmReach && Module.qmReach[id];
    return entry && entry.queue.length > 0 ? entry.queue.shift() : -1;
});
// clang-format on

// clang-format off
EM_JS(void, qm_reach_unlisten, (int id), {
    var R = Module.qmReach;
    var entry = R && R[id];
    if (!entry) return;
    window.removeEventListener("online", entry.online);
    window.removeEventListener("offline", entry.offline);
    delete R[id];
});
// clang-format on
// clang-format on

namespace platform::backends::web {

namespace {
// Ids are not reused, so several instances keep separate queues and listeners.
int nextId = 1;
} // namespace

BrowserReachability::BrowserReachability() : id_(nextId++), lastSeen_(qm_reach_online() != 0) {
    qm_reach_listen(id_);
}

BrowserReachability::~BrowserReachability() {
    qm_reach_unlisten(id_);
}

// Asks the browser directly, so it can be ahead of the changes that poll() has yet to announce.
bool BrowserReachability::isConnected() {
    return qm_reach_online() != 0;
}

void BrowserReachability::poll() {
    auto see = [this](bool connected) {
        // Repeats are dropped: from a connected start, the queue 1, 0, 0, 1 dispatches false, then
        // true. `lastSeen_` is updated before the dispatch, so a handler that calls poll() again
        // compares with the new state.
        if (connected == lastSeen_) return;
        lastSeen_ = connected;
        dispatchEventWith(CHANGE, false, connected);
    };
    for (int answer = qm_reach_next(id_); answer >= 0; answer = qm_reach_next(id_))
        see(answer != 0);
}

} // namespace platform::backends::web
