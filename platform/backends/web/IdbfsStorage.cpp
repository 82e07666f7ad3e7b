/*
 * Mirrors a folder of the in-memory file system into an IndexedDB database, with the state that
 * matters kept on the JavaScript side in a record keyed by the folder's path. Objects on the same
 * path therefore share the fill state, the failure flag and the write in flight. A load has to
 * finish before change checks and writes do anything; after that a listing of the files, compared
 * with the recorded one, tells whether a write is due. Results come back as callback numbers
 * completed through JsCallbacks under the object's owner token.
 */
#include "platform/backends/web/IdbfsStorage.h"

#include "platform/backends/web/JsInterop.h"
#include "platform/host/Log.h"

#include <emscripten.h>

// The glue keeps one record per folder in Module.qmIdb: whether it is filled, whether IndexedDB
// works, the listing last written, the write in flight and the callbacks waiting for it.
// Callbacks are numbers completed through _qm_web_complete (see JsInterop.h).

// clang-format off
// clang-format off
EM_JS(void, qm_idb_install, (), {
    if (Module.qmIdb) return;
    var I = Module.qmIdb = { folders: {} };
    I.listing = function (root) {
        // Gives one line per entry, path:size:time, so a 12-byte file may read
        // /save/a:12:1700000000000. Two listings are compared as plain strings, which sees names,
        // sizes and times but not contents.
        var out = [];
        var walk = function (dir) {
            var names;
            // A folder that cannot be read adds nothing, so a listing never fails its caller.
            try { names = FS.readdir(dir); } catch (e) { return; }
            // Sorted so that the order in which the file system returns names cannot make an
            // unchanged folder look changed.
            names.sort();
            for (var i = 0; i < names.length; i++) {
                if (names[i] === "." || names[i] === "..") continue;
                var path = dir + "/" + names[i];
                var st = FS.stat(path);
                // The unary plus turns the Date into milliseconds; joined as text it would lose
                // everything below a second.
                out.push(path + ":" + st.size + ":" + (+st.mtime));
                if (FS.isDir(st.mode)) walk(path);
            }
        };
        walk(root);
        return out.join("\n");
    };
    I.later = function (id, value) { if (id) setTimeout(function () { _qm_web_complete(id, value); }, 0); };
    I.mountOf = function (path) { return FS.lookupPath(path, { follow_mount: true }).node.mount; };
    I.usable = function () {
        try { return typeof indexedDB !== "undefined" && !!indexedDB && typeof indexedDB.open === "function"; }
        catch (e) { return false; }
    };
    I.fail = function (f, why) {
        // Nothing sets this back to true while the record lives, so after one failure later syncs
        // are answered 0 without trying.
        f.persistent = false;
        f.error = String((why && why.message) || why || "IndexedDB failed");
    };
    I.write = function (path) {
        var f = I.folders[path];
        f.syncing = true;
        f.again = false;
        // The callers are detached before the write starts. Whoever asks while it runs lands in
        // the new list and is answered by the following write, which has their changes.
        var waiting = f.waiting;
        f.waiting = [];
        // Taken before the write, not after it: a file changed while the write is in flight then
        // still differs from the recorded listing and is noticed by the next check.
        var listing = I.listing(path);
        var done = function (err) {
            f.syncing = false;
            if (err) { I.fail(f, err); console.warn("quillmark: cannot write " + path + " to IndexedDB: " + f.error); }
            else f.written = listing;
            for (var i = 0; i < waiting.length; i++) _qm_web_complete(waiting[i], err ? 0 : 1);
            // A request made during the write gets a write of its own, which takes over the
            // waiting callers. After a failure there is no second attempt and they are told 0.
            if (f.again && f.persistent) I.write(path);
            else { var rest = f.waiting; f.waiting = []; for (var j = 0; j < rest.length; j++) _qm_web_complete(rest[j], f.persistent ? 1 : 0); }
        };
        // The false asks for the direction memory to IndexedDB; the load passes true for the other
        // one. An exception ends in the same handler as a reported error.
        try { I.mountOf(path).type.syncfs(I.mountOf(path), false, done); } catch (e) { done(e); }
    };
});
// clang-format on

// clang-format off
EM_JS(void, qm_idb_load, (const char* folder, int callback, double timeoutMs), {
    var I = Module.qmIdb;
    var path = UTF8ToString(folder);
    var f = I.folders[path];
    if (f) {
        // A second load during the first shares its answer. After it, the answer comes through a
        // zero timeout, so the callback still does not run inside the call.
        if (f.loading) f.loadWaiting.push(callback);
        else I.later(callback, f.persistent ? 1 : 0);
        return;
    }
    f = I.folders[path] = { loading: true, loadWaiting: [callback], persistent: true, error: "", written: "",
                            syncing: false, again: false, waiting: [] };
    var finish = function (err) {
        // Both the time limit and the database call this, and the first one wins. If the database
        // answers after 200 ms, the timer firing at 10000 ms finds loading already false and does
        // nothing.
        if (!f.loading) return;
        f.loading = false;
        if (err) I.fail(f, err);
        // The files just read become the baseline, so a freshly filled folder does not count as
        // changed.
        f.written = I.listing(path);
        var waiting = f.loadWaiting;
        f.loadWaiting = [];
        for (var i = 0; i < waiting.length; i++) _qm_web_complete(waiting[i], f.persistent ? 1 : 0);
    };
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        // Without the mount the folder is still there, in memory.
        setTimeout(function () { finish(e); }, 0);
        return;
    }
    if (!I.usable()) { setTimeout(function () { finish("IndexedDB is not available in this page"); }, 0); return; }
    // A database that never answers (blocked by another tab, say) must not hold the game back.
    setTimeout(function () { finish("IndexedDB did not answer within " + timeoutMs + " ms"); }, timeoutMs);
    try { I.mountOf(path).type.syncfs(I.mountOf(path), true, function (err) { finish(err); }); } catch (e) { finish(e); }
});
// clang-format on

// clang-format off
EM_JS(void, qm_idb_sync, (const char* folder, int callback), {
    var I = Module.qmIdb;
    var path = UTF8ToString(folder);
    var f = I.folders[path];
    if (!f || f.loading || !f.persistent) { I.later(callback, 0); return; }
    if (callback) f.waiting.push(callback);
    if (f.syncing) { f.again = true; return; }
    I.write(path);
});
// clang-format on

// clang-format off
EM_JS(int, qm_idb_changed, (const char* folder), {
    var I = Module.qmIdb;
    var path = UTF8ToString(folder);
    var f = I.folders[path];
    if (!f || f.loading || !f.persistent) return 0;
    return I.listing(path) !== f.written ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(int, qm_idb_persistent, (const char* folder), {
    var f = Module.qmIdb.folders[UTF8ToString(folder)];
    return f && !f.loading && f.persistent ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(char*, qm_idb_error, (const char* folder), {
    var f = Module.qmIdb.folders[UTF8ToString(folder)];
    var s = (f && f.error) || "";
    var n = lengthBytesUTF8(s) + 1;
    var p = _qm_web_alloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// clang-format on

// clang-format off
EM_JS(void, qm_idb_unmount, (const char* folder), {
    var I = Module.qmIdb;
    var path = UTF8ToString(folder);
    var f = I.folders[path];
    delete I.folders[path];
    try { FS.unmount(path); } catch (e) { }
    if (f) {
        // Callers of an unfinished load or a queued sync are told 0 rather than left waiting.
        // Those of a write in flight are no longer in these lists and hear from that write.
        var waiting = f.waiting.concat(f.loadWaiting);
        for (var i = 0; i < waiting.length; i++) I.later(waiting[i], 0);
    }
});
// clang-format on

// clang-format off
EM_JS(void, qm_idb_delete_database, (const char* folder, int callback), {
    var I = Module.qmIdb;
    var path = UTF8ToString(folder);
    var db = IDBFS.dbs[path];
    if (db) { db.close(); delete IDBFS.dbs[path]; }
    if (!I.usable()) { I.later(callback, 0); return; }
    var req = indexedDB.deleteDatabase(path);
    req.onsuccess = function () { I.later(callback, 1); };
    req.onerror = function () { I.later(callback, 0); };
    req.onblocked = function () { I.later(callback, 0); };
});
// clang-format on
// clang-format on

namespace platform::backends::web {

namespace {
constexpr const char* kTag = "storage";
constexpr double kLoadTimeoutMs = 10000;
} // namespace

IdbfsStorage::IdbfsStorage(std::filesystem::path folder)
    : folder_(std::move(folder)), owner_(JsCallbacks::newOwner()) {
    // The other glue functions read Module.qmIdb without testing it, so this has to run before
    // them. Repeated calls keep the existing records.
    qm_idb_install();
}

IdbfsStorage::~IdbfsStorage() {
    // Dropped first because the load callback holds this. The write that may follow passes
    // callback number 0, so it can finish after the object is gone.
    JsCallbacks::dropOwner(owner_);
    if (loaded_) syncIfChanged();
}

void IdbfsStorage::load(std::function<void(bool)> done) {
    const int id = JsCallbacks::add(owner_, [this, done = std::move(done)](int persistent) {
        // Set for a memory-only folder as well: it says the folder can be used, while persistent()
        // says whether its files are kept.
        loaded_ = true;
        if (!persistent) {
            QM_LOG_WARN(kTag, "stored data is kept in memory only (IndexedDB unusable: "
                                  << takeJsString(qm_idb_error(folder_.c_str()))
                                  << "); nothing is kept after the page closes");
        }
        if (done) done(persistent != 0);
    });
    qm_idb_load(folder_.c_str(), id, kLoadTimeoutMs);
}

void IdbfsStorage::sync(std::function<void(bool)> done) {
    // Number 0 stands for no callback and the glue skips it; real numbers start at 1.
    const int id = done ? JsCallbacks::add(owner_, [done = std::move(done)](int ok) { done(ok != 0); }) : 0;
    qm_idb_sync(folder_.c_str(), id);
}

bool IdbfsStorage::syncIfChanged() {
    // Also false while the folder is loading or kept in memory only. During a write the recorded
    // listing is still the old one, so a call then returns true and queues another write.
    if (!qm_idb_changed(folder_.c_str())) return false;
    sync();
    return true;
}

bool IdbfsStorage::persistent() const {
    return qm_idb_persistent(folder_.c_str()) != 0;
}

void IdbfsStorage::unmount() {
    qm_idb_unmount(folder_.c_str());
    // Keeps the destructor from trying to write a folder that is no longer mounted.
    loaded_ = false;
}

void IdbfsStorage::deleteDatabase(const std::filesystem::path& folder, std::function<void(bool)> done) {
    // Static, so it may run before any object has installed the glue.
    qm_idb_install();
    // newOwner() never hands out 0, so destroying a storage object does not drop this callback.
    const int id = done ? JsCallbacks::add(0, [done = std::move(done)](int ok) { done(ok != 0); }) : 0;
    qm_idb_delete_database(folder.c_str(), id);
}

} // namespace platform::backends::web
