/*
 * Loads addresses through the browser's fetch() or straight from the application storage, and
 * reports the outcome only from pump(). classify() picks the route: a refusal or a file read puts
 * its response in immediate_ at once, while a fetch runs in JavaScript and leaves its id in the
 * loader's queue when it ends. pump() gathers both kinds into the result slots of their loads,
 * then runs the callbacks. A load stays in loads_ until its slots are filled or it is dropped, and
 * transferOf_ leads from a transfer id back to its slot.
 */
#include "platform/backends/web/FetchUrlLoader.h"

#include "platform/backends/web/JsInterop.h"
#include "platform/host/AppStorage.h"
#include "platform/host/Files.h"
#include "platform/host/Log.h"
#include "platform/host/Object.h"

#include <emscripten.h>

#include <algorithm>
#include <utility>

// The glue: one table of transfers for the page, each finished transfer queued on its loader.
// A result stays in JavaScript until the loader's pump() copies it out and releases it.
// Result kinds: 0 loaded (2xx), 1 other HTTP status, 2 no reply (network, time-out, too large).

// clang-format off
// clang-format off
EM_JS(void, qm_fetch_start, (int loader, int id, const char* method, const char* url, const char* headersJson,
                             const unsigned char* body, int bodySize, double timeoutMs, double maxBytes,
                             int streaming, double stallMs), {
    var S = Module.qmFetch || (Module.qmFetch = { loaders: {}, requests: {} });
    var L = S.loaders[loader] || (S.loaders[loader] = { done: [] });
    var req = { loader: loader, loaded: 0, total: 0, result: null, controller: null, timer: 0,
                parts: [], partBytes: 0 };
    S.requests[id] = req;
    var live = function () { return S.requests[id] === req && !req.result; };
    var finish = function (result) {
        // The first outcome wins. A time-out, an oversized reply, a failure and a normal end may
        // each call this for the same request, and an abort makes the pending fetch reject as
        // well; only the first call stores a result and queues the id, so C++ sees a transfer
        // finish once.
        if (!live()) return;
        if (req.timer) clearTimeout(req.timer);
        req.timer = 0;
        req.result = result;
        L.done.push(id);
    };
    var init = { method: UTF8ToString(method), redirect: "follow", credentials: "same-origin" };
    try {
        var list = JSON.parse(UTF8ToString(headersJson));
        var headers = new Headers();
        for (var i = 0; i < list.length; i++) headers.append(list[i][0], list[i][1]);
        init.headers = headers;
    } catch (e) {
        finish({ kind: 2, status: 0, text: "bad request header: " + e.message });
        return;
    }
    if (bodySize > 0) init.body = HEAPU8.slice(body, body + bodySize);
    if (typeof AbortController === "function") {
        req.controller = new AbortController();
        init.signal = req.controller.signal;
    }
    // A stall limit replaces the whole-transfer limit: its timer starts again at every part.
    var expire = function (text) {
        return function () {
            req.timer = 0;
            finish({ kind: 2, status: 0, text: text });
            if (req.controller) req.controller.abort();
        };
    };
    var stalled = function () {
        // With a limit of 5000 ms, parts at 4 s and 8 s keep the transfer going and silence until
        // 13 s ends it, however long the whole takes. The first run starts with the request, so
        // waiting for the response headers counts as well.
        if (stallMs <= 0 || !live()) return;
        if (req.timer) clearTimeout(req.timer);
        req.timer = setTimeout(expire("stalled: no data for " + stallMs + " ms"), stallMs);
    };
    if (stallMs > 0) stalled();
    else if (timeoutMs > 0) req.timer = setTimeout(expire("timed out after " + timeoutMs + " ms"), timeoutMs);
    var failed = function (e) {
        finish({ kind: 2, status: 0, text: "no reply (" + ((e && e.message) || String(e)) +
                 "; the browser does not tell a refused connection, an unknown host, CORS and TLS failures apart)" });
    };
    var address = UTF8ToString(url);
    try {
        fetch(address, init).then(function (response) {
            if (!live()) return;
            stalled();
            var type = response.headers.get("Content-Type") || "";
            var ok = response.status >= 200 && response.status <= 299;
            // A successful body of a streaming request is handed out in parts as they arrive.
            var parts = streaming && ok;
            // A missing header gives Number(null), which is 0, and total stays 0 for unknown. For
            // a compressed reply the header counts the compressed bytes while loaded counts the
            // unpacked ones, so loaded can pass total.
            var length = Number(response.headers.get("Content-Length"));
            if (length > 0) req.total = length;
            var chunks = [];
            var deliver = function () {
                // A streamed body has already gone out through req.parts, so the result carries an
                // empty one. An HTTP error keeps its body even for a streaming request, because
                // parts is then false.
                var all = new Uint8Array(parts ? 0 : req.loaded);
                var at = 0;
                for (var i = 0; i < chunks.length; i++) { all.set(chunks[i], at); at += chunks[i].length; }
                finish({ kind: ok ? 0 : 1, status: response.status, type: type, body: all,
                         text: ok ? "" : "HTTP status " + response.status + (response.statusText ? " " + response.statusText : "") });
            };
            // Books one chunk and returns whether to go on. The limit itself is allowed: with
            // maxBytes 10, chunks of 6 and 4 pass and one more byte fails. The running sum is what
            // counts, since a reply may come without a Content-Length.
            var add = function (chunk) {
                stalled();
                if (parts) {
                    req.parts.push(chunk);
                    req.partBytes += chunk.length;
                } else {
                    chunks.push(chunk);
                }
                req.loaded += chunk.length;
                if (req.loaded <= maxBytes) return true;
                finish({ kind: 2, status: response.status, text: "reply too large" });
                if (req.controller) req.controller.abort();
                return false;
            };
            // Without a readable stream the whole body arrives as a single chunk and goes through
            // the same add() and deliver(), so the limit is still applied, though only after the
            // download.
            if (!response.body || typeof response.body.getReader !== "function") {
                return response.arrayBuffer().then(function (b) { if (live() && add(new Uint8Array(b))) deliver(); });
            }
            var reader = response.body.getReader();
            var next = function () {
                return reader.read().then(function (step) {
                    if (!live()) { reader.cancel().catch(function () {}); return; }
                    if (step.done) { deliver(); return; }
                    if (add(step.value)) return next();
                });
            };
            // Returning the chain lets an error in a later read reach catch(failed), which reports
            // it as no reply.
            return next();
        }).catch(failed);
    } catch (e) {
        failed(e);
    }
});
// clang-format on

// clang-format off
EM_JS(int, qm_fetch_next_done, (int loader), {
    var S = Module.qmFetch;
    var L = S && S.loaders[loader];
    if (!L || L.done.length === 0) return 0;
    return L.done.shift();
});
// clang-format on

// out: status, kind, body size.
// clang-format off
EM_JS(void, qm_fetch_result, (int id, int* out), {
    var r = Module.qmFetch.requests[id].result;
    HEAP32[out >> 2] = r.status;
    HEAP32[(out >> 2) + 1] = r.kind;
    HEAP32[(out >> 2) + 2] = r.body ? r.body.length : 0;
});
// clang-format on

// clang-format off
EM_JS(void, qm_fetch_copy_body, (int id, unsigned char* dest), {
    var r = Module.qmFetch.requests[id].result;
    if (r.body) HEAPU8.set(r.body, dest);
});
// clang-format on

// which: 0 the error text, 1 the content type.
// clang-format off
EM_JS(char*, qm_fetch_text, (int id, int which), {
    var r = Module.qmFetch.requests[id].result;
    var s = (which === 0 ? r.text : r.type) || "";
    if (!s) return 0;
    var n = lengthBytesUTF8(s) + 1;
    var p = _qm_web_alloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// clang-format on

// The parts of a streaming body that arrived since they were last taken: their size, then a copy
// of them (which forgets them).
// clang-format off
EM_JS(int, qm_fetch_parts_size, (int id), {
    var req = Module.qmFetch && Module.qmFetch.requests[id];
    return req ? req.partBytes : 0;
});
// clang-format on

// clang-format off
EM_JS(void, qm_fetch_take_parts, (int id, unsigned char* dest), {
    var req = Module.qmFetch && Module.qmFetch.requests[id];
    if (!req) return;
    var at = 0;
    for (var i = 0; i < req.parts.length; i++) { HEAPU8.set(req.parts[i], dest + at); at += req.parts[i].length; }
    req.parts = [];
    req.partBytes = 0;
});
// clang-format on

// out: bytes loaded, bytes expected (0 while unknown).
// clang-format off
EM_JS(void, qm_fetch_progress, (int id, double* out), {
    var req = Module.qmFetch && Module.qmFetch.requests[id];
    HEAPF64[out >> 3] = req ? req.loaded : 0;
    HEAPF64[(out >> 3) + 1] = req ? req.total : 0;
});
// clang-format on

// Forgets a transfer; one still running is aborted and its result never queued.
// clang-format off
EM_JS(void, qm_fetch_release, (int id), {
    var S = Module.qmFetch;
    var req = S && S.requests[id];
    if (!req) return;
    delete S.requests[id];
    if (req.timer) clearTimeout(req.timer);
    if (!req.result && req.controller) req.controller.abort();
    var L = S.loaders[req.loader];
    if (L) L.done = L.done.filter(function (x) { return x !== id; });
});
// clang-format on

// clang-format off
EM_JS(void, qm_fetch_drop_loader, (int loader), {
    var S = Module.qmFetch;
    if (S) delete S.loaders[loader];
});
// clang-format on
// clang-format on

namespace platform::backends::web {

namespace fs = std::filesystem;
using host::LoadError;
using host::UrlResponse;

namespace {

constexpr const char* kTag = "loader";
// Both counters are shared by the loaders because the JavaScript tables are page-wide: a transfer
// id used twice would overwrite another loader's request. They start at 1 since 0 means no
// transfer in a load's transfers and in qm_fetch_next_done().
int nextJsLoader = 1;
int nextTransfer = 1;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// "scheme:" at the start (two characters at least, so "C:" is not one).
bool hasScheme(std::string_view url) {
    // The first character that cannot belong to a scheme decides: "data:x" stops at ':' with i = 4
    // and has one, "a/b:c" stops at '/' and has none.
    for (std::size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (alpha || (i > 0 && other)) continue;
        return c == ':' && i >= 2;
    }
    return false;
}

std::string_view withoutQuery(std::string_view path) {
    return path.substr(0, path.find_first_of("?#"));
}

// For logs: the address without its query and fragment (those may carry tokens).
std::string forLog(std::string_view url) {
    return std::string(withoutQuery(url));
}

UrlResponse failure(const std::string& url, LoadError error, std::string text) {
    UrlResponse r;
    r.url = url;
    r.error = error;
    r.errorText = std::move(text);
    return r;
}

} // namespace

FetchUrlLoader::Address FetchUrlLoader::classify(const std::string& url,
                                                 const FetchUrlLoaderOptions& options) {
    Address out;
    auto refuse = [&](LoadError error, const char* text) {
        out.kind = Address::Kind::Refused;
        out.error = error;
        out.errorText = text;
        return out;
    };
    if (url.empty()) return refuse(LoadError::Io, "empty address");
    if (startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://")) {
        out.kind = Address::Kind::Fetch;
        return out;
    }
    if (auto stored = host::AppStorage::pathOfUrl(url)) {
        if (options.appStorageRoot.empty()) return refuse(LoadError::Security, "no application storage");
        // The query is cut off first, so a stored path "save.json?v=2" names the file save.json.
        // An empty answer from confine() is reported as a security error, not as a missing file.
        auto path = host::files::confine(options.appStorageRoot, withoutQuery(*stored));
        if (!path) return refuse(LoadError::Security, "path leaves the application storage");
        out.kind = Address::Kind::File;
        out.file = *path;
        return out;
    }
    if (startsWithNoCase(url, "file:")) return refuse(LoadError::Io, "a page cannot read local files");
    if (hasScheme(url)) return refuse(LoadError::Io, "unsupported address scheme");
    if (url.front() == '/' || url.front() == '\\')
        return refuse(LoadError::Io, "a page cannot read absolute file paths");
    out.kind = Address::Kind::Fetch; // relative: the browser resolves it against the page
    return out;
}

FetchUrlLoader::FetchUrlLoader(FetchUrlLoaderOptions options)
    : options_(std::move(options)), jsLoader_(nextJsLoader++) {}

// Runs no completion. The loads are marked finished in the state they share with their handles,
// and their transfers are released before the loader's queue goes.
FetchUrlLoader::~FetchUrlLoader() {
    for (auto& [id, load] : loads_) {
        abortTransfers(load);
        load.state->finished = true;
    }
    qm_fetch_drop_loader(jsLoader_);
}

// begin() must come before startTransfer(), which looks the load up by id. onData has been moved
// out of request by then, which is why startTransfer() asks the stored load, not the request,
// whether to stream. done is not called from here, even for an address refused at once.
host::LoadHandle FetchUrlLoader::load(host::UrlRequest request, const events::Owner& owner, Completion done) {
    Load l;
    l.done = std::move(done);
    l.onData = std::move(request.onData);
    l.owner = owner;
    l.results.resize(1);
    l.transfers.resize(1, 0);
    l.remaining = 1;
    const auto id = begin(std::move(l));
    startTransfer(id, 0, request);
    return host::LoadHandle(loads_.at(id).state);
}

// Responses come back in the order of urls, whatever order they finish in, because each transfer
// writes to the slot of its index. An empty list has nothing remaining and completes at the next
// pump() with an empty vector, after a progress report of 0 of 0.
host::LoadHandle FetchUrlLoader::fetchWithProgress(std::vector<std::string> urls, const events::Owner& owner,
                                                   std::function<void(std::uint64_t, std::uint64_t)> progress,
                                                   std::function<void(std::vector<UrlResponse>)> done) {
    Load l;
    l.owner = owner;
    l.group = true;
    l.progress = std::move(progress);
    l.groupDone = std::move(done);
    l.results.resize(urls.size());
    l.transfers.resize(urls.size(), 0);
    l.remaining = urls.size();
    const auto id = begin(std::move(l));
    for (std::size_t i = 0; i < urls.size(); ++i) {
        host::UrlRequest request(urls[i]);
        request.timeout = options_.downloadTimeout;
        startTransfer(id, i, request);
    }
    return host::LoadHandle(loads_.at(id).state);
}

// Ids only grow, which is what lets pump() visit the loads in start order. The state made here is
// shared with the caller's handle, and dropped() reads the cancellation from it.
std::uint64_t FetchUrlLoader::begin(Load load) {
    load.state = std::make_shared<host::LoadHandle::State>();
    load.urls.resize(load.results.size());
    const auto id = nextLoad_++;
    loads_.emplace(id, std::move(load));
    return id;
}

// Fills in one slot's address and sets its work going. Refusals and files put a ready response in
// immediate_ and leave the slot's transfer at 0, so abortTransfers() has nothing to release for
// them.
void FetchUrlLoader::startTransfer(std::uint64_t id, std::size_t index, const host::UrlRequest& request) {
    loads_.at(id).urls[index] = request.url;
    const Address where = classify(request.url, options_);
    if (where.kind == Address::Kind::Refused) {
        QM_LOG_WARN(kTag, "cannot load " << forLog(request.url) << ": " << where.errorText);
        immediate_.push_back({id, index, failure(request.url, where.error, where.errorText)});
        return;
    }
    if (where.kind == Address::Kind::File) {
        UrlResponse r;
        r.url = request.url;
        std::error_code ec;
        // The size is checked before reading, so that a file over the limit is not brought into
        // memory.
        const auto size = fs::file_size(where.file, ec);
        if (ec) {
            r = failure(request.url, LoadError::Io,
                        fs::exists(where.file, ec) ? "not a file" : "file not found");
        } else if (size > options_.maxBytes) {
            r = failure(request.url, LoadError::Io, "file too large");
        } else if (auto bytes = host::files::readBytes(where.file)) {
            r.status = 200;
            r.body = std::move(*bytes);
        } else {
            r = failure(request.url, LoadError::Io, "cannot read file");
        }
        immediate_.push_back({id, index, std::move(r)});
        return;
    }
    Object headers = Object::array();
    for (const auto& [name, value] : request.headers)
        headers.push_back(Object::array({name, value}));
    const int transfer = nextTransfer++;
    loads_.at(id).transfers[index] = transfer;
    transferOf_[transfer] = {id, index};
    // A timeout of zero means the loader's default. With a stall limit above zero the JavaScript
    // side uses that limit alone and leaves this value aside.
    const auto timeout = request.timeout.count() > 0 ? request.timeout : options_.timeout;
    // The pointers need to hold only for this call: the strings are decoded and the body is sliced
    // out of the heap before it returns, so the temporary from dump() lives long enough.
    qm_fetch_start(jsLoader_, transfer, request.method.c_str(), request.url.c_str(), headers.dump().c_str(),
                   reinterpret_cast<const unsigned char*>(request.body.data()), int(request.body.size()),
                   double(timeout.count()), double(options_.maxBytes), loads_.at(id).onData ? 1 : 0,
                   double(request.stallLimit.count()));
}

// Call it once for a transfer that qm_fetch_next_done() has returned: a result must be there, and
// the release deletes it, so text and body are copied out first. meta holds status, kind and body
// size; {404, 1, 12} becomes an Http error with a 12-byte body.
UrlResponse FetchUrlLoader::takeResult(int transfer, const std::string& url) {
    int meta[3] = {0, 0, 0};
    qm_fetch_result(transfer, meta);
    UrlResponse r;
    r.url = url;
    r.status = meta[0];
    r.error = meta[1] == 0 ? LoadError::None : meta[1] == 1 ? LoadError::Http : LoadError::Io;
    r.errorText = takeJsString(qm_fetch_text(transfer, 0));
    r.contentType = takeJsString(qm_fetch_text(transfer, 1));
    r.body.resize(std::size_t(std::max(meta[2], 0)));
    if (!r.body.empty()) qm_fetch_copy_body(transfer, r.body.data());
    qm_fetch_release(transfer);
    if (!r.ok()) QM_LOG_WARN(kTag, "cannot load " << forLog(url) << ": " << r.errorText);
    return r;
}

// Adds to what is already waiting, so parts of 300 and 200 bytes reach onData as one block of 500.
// The page's event loop does not run between asking for the size and copying, so the two agree.
void FetchUrlLoader::takeParts(Load& load, int transfer) {
    const int size = qm_fetch_parts_size(transfer);
    if (size <= 0) return;
    const auto at = load.parts.size();
    load.parts.resize(at + std::size_t(size));
    qm_fetch_take_parts(transfer, load.parts.data() + at);
}

bool FetchUrlLoader::dropped(const Load& load) const {
    return load.state->cancelled || load.owner.expired();
}

void FetchUrlLoader::abortTransfers(Load& load) {
    for (int& transfer : load.transfers) {
        if (transfer == 0) continue;
        transferOf_.erase(transfer);
        qm_fetch_release(transfer);
        transfer = 0;
    }
}

// Works in two halves: results are first collected into their slots without running a callback,
// then the loads are visited and their callbacks run. Within one load the order is progress, data,
// completion, so the last bytes are seen before the load is reported done.
void FetchUrlLoader::pump() {
    // What finished since the last pump: results that needed no fetch, then the page's fetches.
    std::vector<Ready> finished = std::exchange(immediate_, {});
    // Only load() sets onData, and it makes exactly one transfer, so the front slot is the stream.
    for (auto& [id, load] : loads_)
        if (load.onData && load.transfers.front() != 0) takeParts(load, load.transfers.front());
    while (const int transfer = qm_fetch_next_done(jsLoader_)) {
        auto where = transferOf_.find(transfer);
        if (where == transferOf_.end()) {
            qm_fetch_release(transfer);
            continue;
        }
        const auto [id, index] = where->second;
        transferOf_.erase(where);
        // at() relies on a load staying in loads_ while transferOf_ names it: dropping a load
        // erases its entries through abortTransfers(), and a completed one has none left.
        auto& load = loads_.at(id);
        load.transfers[index] = 0;
        // This has to come before takeResult(), whose release throws away parts not yet taken.
        if (load.onData) takeParts(load, transfer); // what came after the parts taken above
        finished.push_back({id, index, takeResult(transfer, load.urls[index])});
    }
    for (auto& r : finished) {
        auto it = loads_.find(r.load);
        if (it == loads_.end()) continue;
        auto& slot = it->second.results[r.index];
        if (!slot) --it->second.remaining;
        slot = std::move(r.response);
        // A file read whole is handed out as one part, as a network stream's would be.
        if (it->second.onData && slot->ok() && !slot->body.empty()) {
            auto& parts = it->second.parts;
            parts.insert(parts.end(), slot->body.begin(), slot->body.end());
            // The body is emptied as for a streamed fetch, so the completion does not deliver the
            // same bytes again.
            slot->body.clear();
        }
    }

    // Completions and progress, in start order. Callbacks may start loads (they go to the end of
    // the map and are looked at in a later pump) or cancel others (checked right before each call).
    std::vector<std::uint64_t> ids;
    ids.reserve(loads_.size());
    for (const auto& entry : loads_)
        ids.push_back(entry.first);
    for (const auto id : ids) {
        auto it = loads_.find(id);
        if (it == loads_.end()) continue;
        if (dropped(it->second)) {
            abortTransfers(it->second);
            it->second.state->finished = true;
            loads_.erase(it);
            continue;
        }
        if (it->second.group && it->second.progress) {
            std::uint64_t loaded = 0, total = 0;
            // A finished slot counts its body on both sides, a running one what it has and what it
            // expects. With one done at 100 bytes and one at 30 of 200 this gives 130 of 300.
            // While a length is unknown, max() takes the loaded bytes as the total, so loaded does
            // not exceed total.
            for (std::size_t i = 0; i < it->second.results.size(); ++i) {
                if (const auto& result = it->second.results[i]) {
                    loaded += result->body.size();
                    total += result->body.size();
                } else if (const int transfer = it->second.transfers[i]) {
                    double now[2] = {0, 0};
                    qm_fetch_progress(transfer, now);
                    loaded += std::uint64_t(now[0]);
                    total += std::uint64_t(std::max(now[0], now[1]));
                }
            }
            auto& load = it->second;
            // Unchanged figures are not repeated; reportedOnce lets the first report through even
            // when it is 0 of 0.
            if (!load.reportedOnce || loaded != load.reportedLoaded || total != load.reportedTotal) {
                load.reportedOnce = true;
                load.reportedLoaded = loaded;
                load.reportedTotal = total;
                auto progress = load.progress; // the callback may start loads: keep a copy to call
                progress(loaded, total);
                it = loads_.find(id);
                if (it == loads_.end()) continue;
                if (dropped(it->second)) continue; // dropped at the next pump
            }
        }
        if (!it->second.parts.empty() && it->second.onData) {
            const auto part = std::exchange(it->second.parts, {});
            auto onData = it->second.onData; // the callback may start loads: keep a copy to call
            onData(part);
            it = loads_.find(id);
            if (it == loads_.end()) continue;
            if (dropped(it->second)) continue; // dropped at the next pump
        }
        if (it->second.remaining > 0) continue;
        // The load leaves the map before its completion runs, so a callback that starts loads or
        // asks pendingCount() no longer meets it, and its shared state already says finished.
        Load load = std::move(it->second);
        loads_.erase(it);
        load.state->finished = true;
        if (load.group) {
            // remaining is 0 here, so each slot holds a value and can be dereferenced.
            std::vector<UrlResponse> responses;
            responses.reserve(load.results.size());
            for (auto& result : load.results)
                responses.push_back(std::move(*result));
            if (load.groupDone) load.groupDone(std::move(responses));
        } else if (load.done) {
            load.done(std::move(*load.results.front()));
        }
    }
}

// A cancelled load stays in the table until the next pump() but is not counted here.
std::size_t FetchUrlLoader::pendingCount() const {
    return std::size_t(
        std::count_if(loads_.begin(), loads_.end(), [this](const auto& e) { return !dropped(e.second); }));
}

} // namespace platform::backends::web
