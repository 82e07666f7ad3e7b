/*
 * Keeps one table from numbers to one-shot C++ callbacks, so that JavaScript holds an integer
 * instead of a pointer; add() files a callback and the exported completion takes it out and runs
 * it.
 */
#include "platform/backends/web/JsInterop.h"

#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <utility>

namespace platform::backends::web {

namespace {
struct Entry {
    int owner;
    JsCallbacks::Callback callback;
};
std::map<int, Entry>& entries() {
    static std::map<int, Entry> map;
    return map;
}
int nextOwner = 1;
int nextId = 1;
} // namespace

std::string takeJsString(char* text) {
    if (!text) return {};
    std::string out(text);
    std::free(text);
    return out;
}

int JsCallbacks::newOwner() {
    return nextOwner++;
}

int JsCallbacks::add(int owner, Callback callback) {
    const int id = nextId++;
    entries().emplace(id, Entry{owner, std::move(callback)});
    return id;
}

void JsCallbacks::complete(int id, int value) {
    auto it = entries().find(id);
    if (it == entries().end()) return;
    auto callback = std::move(it->second.callback);
    // Erased before the call, so the callback may add entries, drop its owner or complete the same
    // number again without disturbing this one.
    entries().erase(it);
    if (callback) callback(value);
}

void JsCallbacks::dropOwner(int owner) {
    std::erase_if(entries(), [owner](const auto& e) { return e.second.owner == owner; });
}

} // namespace platform::backends::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void* qm_web_alloc(int size) {
    // Uses malloc to match the free() in takeJsString(); a size of 0 or less still asks for one
    // byte.
    return std::malloc(std::size_t(size > 0 ? size : 1));
}

EMSCRIPTEN_KEEPALIVE void qm_web_complete(int id, int value) {
    platform::backends::web::JsCallbacks::complete(id, value);
}

} // extern "C"
