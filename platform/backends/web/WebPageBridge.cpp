/*
 * Carries calls both ways between C++ and the page's JavaScript, passing names and JSON as text.
 * An outgoing call runs at once inside call(), and the first letter of the reply text tells a
 * result from nothing or a throw. An incoming call waits in a JavaScript queue kept under the
 * bridge's id until pump() takes it and looks its name up in callbacks_. The constructor must
 * create that record before a name can be accepted, and the destructor deletes it along with calls
 * still queued.
 */
#include "platform/backends/web/WebPageBridge.h"

#include "platform/backends/web/JsInterop.h"
#include "platform/host/Log.h"

#include <emscripten.h>

#include <array>

// Each bridge has a record in Module.qmBridge.bridges: the names it accepts and the queue of calls
// the page made. Module.quillmarkCallback is installed once and serves every live bridge.

// clang-format off
// clang-format off
EM_JS(void, qm_bridge_open, (int id), {
    var B = Module.qmBridge;
    if (!B) {
        B = Module.qmBridge = { bridges: {} };
        Module.quillmarkCallback = function (name) {
            var args = Array.prototype.slice.call(arguments, 1);
            var takers = [];
            for (var key in B.bridges) {
                var bridge = B.bridges[key];
                // The own-property test keeps inherited names such as "toString" out, since names
                // is a plain object. A name that two live bridges accept goes into both queues.
                if (typeof name === "string" && Object.prototype.hasOwnProperty.call(bridge.names, name)) takers.push(bridge);
            }
            if (takers.length === 0) {
                console.warn("quillmark: the game has no callback named " + JSON.stringify(String(name)) + "; ignored");
                return;
            }
            var json;
            // JSON.stringify throws on a BigInt, so the replacer writes it as text: 7n arrives as
            // "7". A cycle still throws, and the call is then dropped for all takers, because the
            // text is made once before a queue is touched.
            try { json = JSON.stringify(args, function (k, v) { return typeof v === "bigint" ? String(v) : v; }); }
            catch (e) { console.warn("quillmark: the arguments of " + name + " cannot be sent as JSON (" + e.message + "); ignored"); return; }
            for (var i = 0; i < takers.length; i++) takers[i].queue.push([name, json]);
        };
    }
    B.bridges[id] = { names: {}, queue: [] };
});
// clang-format on

// clang-format off
EM_JS(void, qm_bridge_close, (int id), {
    if (Module.qmBridge) delete Module.qmBridge.bridges[id];
});
// clang-format on

// clang-format off
EM_JS(void, qm_bridge_accept, (int id, const char* name), {
    Module.qmBridge.bridges[id].names[UTF8ToString(name)] = true;
});
// clang-format on

// The oldest queued call as "name\n[json args]", or null.
// clang-format off
EM_JS(char*, qm_bridge_next, (int id), {
    var bridge = Module.qmBridge.bridges[id];
    if (!bridge || bridge.queue.length === 0) return 0;
    var item = bridge.queue.shift();
    var s = item[0] + "\n" + item[1];
    var n = lengthBytesUTF8(s) + 1;
    var p = _qm_web_alloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// clang-format on

// "R<json>" a result, "N" nothing (missing, undefined or not JSON), "T<text>" it threw.
// clang-format off
EM_JS(char*, qm_bridge_call, (const char* name, const char* argsJson), {
    var out = function (s) {
        // The buffer is sized in UTF-8 bytes plus the terminator, not in characters: R"é" has four
        // characters but five bytes, so n is 6.
        var n = lengthBytesUTF8(s) + 1;
        var p = _qm_web_alloc(n);
        stringToUTF8(s, p, n);
        return p;
    };
    var global = typeof window !== "undefined" ? window : globalThis;
    var fn = global[UTF8ToString(name)];
    if (typeof fn !== "function") return out("N");
    var result;
    try {
        result = fn.apply(global, JSON.parse(UTF8ToString(argsJson)));
    } catch (e) {
        return out("T" + String((e && e.message) || e));
    }
    if (result === undefined || typeof result === "function" || typeof result === "symbol") return out("N");
    if (result && typeof result.then === "function") return out("N");
    var json;
    try { json = JSON.stringify(result); } catch (e) { return out("N"); }
    return json === undefined ? out("N") : out("R" + json);
});
// clang-format on
// clang-format on

namespace platform::backends::web {

namespace {
constexpr const char* kTag = "bridge";
// Counts up and does not reuse an id, so a new bridge cannot meet the record of a closed one.
int nextId = 1;

// Globals that turn a text into code when called with one.
constexpr std::array<const char*, 5> kEvaluating = {"eval", "Function", "setTimeout", "setInterval",
                                                    "execScript"};
} // namespace

// Bytes are tested against ASCII ranges, so "share" passes, "game.share" stops at the dot and "2x"
// at its first character. The evaluating globals are well-formed names too, which is why they need
// the exact comparison at the end.
bool WebPageBridge::isCallableName(const std::string& name) {
    if (name.empty() || name.size() > 256) return false;
    auto first = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
    };
    auto rest = [&](char c) { return first(c) || (c >= '0' && c <= '9'); };
    if (!first(name.front())) return false;
    for (char c : name)
        if (!rest(c)) return false;
    for (const char* evaluating : kEvaluating)
        if (name == evaluating) return false;
    return true;
}

WebPageBridge::WebPageBridge() : id_(nextId++) {
    qm_bridge_open(id_);
}

WebPageBridge::~WebPageBridge() {
    qm_bridge_close(id_);
}

std::optional<Object> WebPageBridge::call(const std::string& name, const std::vector<Object>& args) {
    if (!isCallableName(name)) {
        QM_LOG_ERROR(kTag, "refused to call the page's \"" << name << "\": not a plain function name");
        return std::nullopt;
    }
    Object list = Object::array();
    for (const auto& a : args)
        list.push_back(a);
    std::string json;
    try {
        // With replace, invalid UTF-8 in a string is written as U+FFFD instead of throwing, so one
        // bad byte does not lose the call.
        json = list.dump(-1, ' ', false, Object::error_handler_t::replace);
    } catch (const std::exception& e) {
        QM_LOG_ERROR(kTag, "cannot send the arguments of " << name << ": " << e.what());
        return std::nullopt;
    }
    // A page function returning 5 gives "R5" and so the number 5. One returning null gives
    // "Rnull", an Object holding null, which callers can tell from nothing.
    const std::string reply = takeJsString(qm_bridge_call(name.c_str(), json.c_str()));
    if (reply.empty() || reply.front() == 'N') return std::nullopt;
    if (reply.front() == 'T') {
        QM_LOG_WARN(kTag, "the page's " << name << " failed: " << reply.substr(1));
        return std::nullopt;
    }
    Object result = Object::parse(reply.substr(1), nullptr, false);
    if (result.is_discarded()) return std::nullopt;
    return result;
}

void WebPageBridge::addCallback(const std::string& name, Callback callback) {
    callbacks_[name] = std::move(callback);
    qm_bridge_accept(id_, name.c_str());
}

void WebPageBridge::pump() {
    // The queue is read again after each callback, so a call the page makes while one runs is
    // delivered in this same pump.
    while (char* raw = qm_bridge_next(id_)) {
        const std::string item = takeJsString(raw);
        // The first newline ends the name, so a registered name must hold none. JSON.stringify
        // escapes newlines inside strings, so the arguments add none.
        const auto cut = item.find('\n');
        const std::string name = item.substr(0, cut);
        auto it = callbacks_.find(name);
        if (it == callbacks_.end() || !it->second) continue;
        Object parsed = Object::parse(cut == std::string::npos ? "[]" : item.substr(cut + 1), nullptr, false);
        if (!parsed.is_array()) {
            QM_LOG_WARN(kTag, "the page's call of " << name << " had unreadable arguments; ignored");
            continue;
        }
        std::vector<Object> args(parsed.begin(), parsed.end());
        auto callback = it->second; // a callback may register others (or replace itself)
        callback(args);
    }
}

} // namespace platform::backends::web
