#include "platform/backends/web/WebHost.h"

#include "platform/backends/web/BrowserClock.h"
#include "platform/backends/web/BrowserReachability.h"
#include "platform/backends/web/BrowserWebSocket.h"
#include "platform/backends/web/FetchUrlLoader.h"
#include "platform/backends/web/IdbfsStorage.h"
#include "platform/backends/web/JsInterop.h"
#include "platform/backends/web/WebAudio.h"
#include "platform/backends/web/WebFontEngine.h"
#include "platform/backends/web/WebImageDecoder.h"
#include "platform/backends/web/WebPageBridge.h"
#include "platform/host/Log.h"
#include "platform/host/Object.h"
#include "platform/host/Sha256.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

// clang-format off
// A log line on the browser console at its level (stderr would show every line as a warning).
// Levels follow host::log::Level: 0 debug, 1 info, 2 warn, 3 error.
EM_JS(void, qm_console_line, (int level, const char* text), {
    var line = UTF8ToString(text);
    if (level >= 3) console.error(line);
    else if (level == 2) console.warn(line);
    else if (level == 1) console.info(line);
    else console.debug(line);
});
// clang-format on

// The page's listeners of one host: they only record what happened (input as kind, pointer, x, y;
// visibility as 1 or 0) for pumpInput() to take, except that a page being hidden or left has its
// storage written at once (_qm_web_host_hidden), since no frame may follow.
// Kinds follow host::PointerEvent::Kind: 0 Down, 1 Move, 2 Up, 3 Hover, 4 Cancel, 5 Leave.

// clang-format off
// clang-format off
EM_JS(int, qm_host_install, (int id, const char* selector), {
    var W = Module.qmHost || (Module.qmHost = {});
    var canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas) return 0;
    var h = W[id] = { input: [], visibility: [], listeners: [], down: false, slots: [], last: [0, 0] };
    var on = function (target, type, fn, options) {
        target.addEventListener(type, fn, options);
        h.listeners.push([target, type, fn, options]);
    };
    // Canvas pixels: the drawing buffer's size over the CSS size (devicePixelRatio once the host
    // has sized the buffer).
    var pos = function (e) {
        var r = canvas.getBoundingClientRect();
        var dpr = window.devicePixelRatio || 1;
        var sx = r.width > 0 ? canvas.width / r.width : dpr;
        var sy = r.height > 0 ? canvas.height / r.height : dpr;
        return [(e.clientX - r.left) * sx, (e.clientY - r.top) * sy];
    };
    var push = function (kind, pointer, p) {
        if (pointer === 0 && kind !== 5) h.last = p;
        h.input.push(kind, pointer, p[0], p[1]);
    };
    on(canvas, "mousedown", function (e) {
        if (e.button !== 0) return;
        h.down = true;
        push(0, 0, pos(e));
        e.preventDefault();
    });
    on(window, "mousemove", function (e) {
        if (h.down) push(1, 0, pos(e));
        else if (e.target === canvas) push(3, 0, pos(e));
    });
    on(window, "mouseup", function (e) {
        if (e.button !== 0 || !h.down) return;
        h.down = false;
        push(2, 0, pos(e));
        if (e.target !== canvas) push(5, 0, [0, 0]);
    });
    on(canvas, "mouseleave", function () { if (!h.down) push(5, 0, [0, 0]); });
    on(window, "blur", function () {
        if (!h.down) return;
        h.down = false;
        push(4, 0, h.last);
    });
    // Touches: each finger keeps a slot while it touches; slot index + 1 is its pointer.
    var slot = function (identifier, create) {
        for (var i = 0; i < h.slots.length; i++) if (h.slots[i] === identifier) return i + 1;
        if (!create) return 0;
        for (var j = 0; j < h.slots.length; j++) if (h.slots[j] === null) { h.slots[j] = identifier; return j + 1; }
        h.slots.push(identifier);
        return h.slots.length;
    };
    var touches = function (kind) {
        return function (e) {
            e.preventDefault();
            for (var i = 0; i < e.changedTouches.length; i++) {
                var t = e.changedTouches[i];
                var pointer = slot(t.identifier, kind === 0);
                if (!pointer) continue;
                push(kind, pointer, pos(t));
                if (kind === 2 || kind === 4) h.slots[pointer - 1] = null;
            }
        };
    };
    on(canvas, "touchstart", touches(0), { passive: false });
    on(canvas, "touchmove", touches(1), { passive: false });
    on(canvas, "touchend", touches(2), { passive: false });
    on(canvas, "touchcancel", touches(4), { passive: false });
    on(document, "visibilitychange", function () {
        var visible = document.visibilityState !== "hidden";
        h.visibility.push(visible ? 1 : 0);
        if (!visible) _qm_web_host_hidden(id);
    });
    on(window, "pagehide", function () { _qm_web_host_hidden(id); });
    if (document.visibilityState === "hidden") h.visibility.push(0);
    return 1;
});
// clang-format on

// clang-format off
EM_JS(void, qm_host_uninstall, (int id), {
    var W = Module.qmHost;
    var h = W && W[id];
    if (!h) return;
    for (var i = 0; i < h.listeners.length; i++) {
        var l = h.listeners[i];
        l[0].removeEventListener(l[1], l[2], l[3]);
    }
    delete W[id];
});
// clang-format on

// Up to `capacity` input records (4 doubles each) into `out`; how many.
// clang-format off
EM_JS(int, qm_host_take_input, (int id, double* out, int capacity), {
    var h = Module.qmHost && Module.qmHost[id];
    if (!h) return 0;
    var n = Math.min(h.input.length / 4, capacity);
    for (var i = 0; i < n * 4; i++) HEAPF64[(out >> 3) + i] = h.input[i];
    h.input.splice(0, n * 4);
    return n;
});
// clang-format on

// The oldest visibility change (1 visible, 0 hidden), or -1.
// clang-format off
EM_JS(int, qm_host_take_visibility, (int id), {
    var h = Module.qmHost && Module.qmHost[id];
    return h && h.visibility.length > 0 ? h.visibility.shift() : -1;
});
// clang-format on

// out: screen width, height (pixels), devicePixelRatio, full screen (1/0).
// clang-format off
EM_JS(void, qm_host_device, (double* out), {
    var dpr = window.devicePixelRatio || 1;
    HEAPF64[out >> 3] = Math.round((screen.width || 0) * dpr);
    HEAPF64[(out >> 3) + 1] = Math.round((screen.height || 0) * dpr);
    HEAPF64[(out >> 3) + 2] = dpr;
    HEAPF64[(out >> 3) + 3] = document.fullscreenElement ? 1 : 0;
});
// clang-format on

// which: 0 the system text, 1 the language, 2 the query as JSON pairs.
// clang-format off
EM_JS(char*, qm_host_text, (int which), {
    var s = "";
    if (which === 0) s = [navigator.platform || "", navigator.userAgent || ""].filter(function (x) { return x; }).join("; ");
    else if (which === 1) s = navigator.language || (navigator.languages && navigator.languages[0]) || "";
    else {
        var pairs = [];
        try { new URLSearchParams(location.search).forEach(function (v, k) { pairs.push([k, v]); }); } catch (e) { }
        s = JSON.stringify(pairs);
    }
    var n = lengthBytesUTF8(s) + 1;
    var p = _qm_web_alloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// clang-format on
// clang-format on

namespace platform::backends::web {

namespace {

// Log lines go to the console from the first host on, unless a sink of its own is set (a test's
// capture, say).
void installConsoleLog() {
    auto previous =
        host::log::setSink([](host::log::Level level, std::string_view tag, std::string_view message) {
            std::string line = "[" + std::string(host::log::levelName(level)) + "] ";
            line.append(tag).append(": ").append(message);
            qm_console_line(int(level), line.c_str());
        });
    if (previous) host::log::setSink(std::move(previous));
}

constexpr const char* kTag = "host";
// Storage is looked at for changes (and written to IndexedDB) at most this often.
constexpr double kStorageLookMs = 2000;
// The fonts get this long before the game starts with whatever the browser draws meanwhile.
constexpr double kFontWaitMs = 15000;
// Without animation frames for this long (a hidden page), the timer runs frames.
constexpr double kBackgroundGapMs = 700;

std::map<int, WebHost*>& hosts() {
    static std::map<int, WebHost*> map;
    return map;
}
std::map<int, WebHost*>& loops() {
    static std::map<int, WebHost*> map;
    return map;
}
int nextHostId = 1;
int nextLoopId = 1;

void* token(int id) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
}
int fromToken(void* userData) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(userData));
}

} // namespace

void webHostPageHidden(int id) {
    auto it = hosts().find(id);
    if (it != hosts().end()) it->second->saveStorage();
}

WebHost::WebHost(WebHostOptions options) : options_(std::move(options)), id_(nextHostId++) {}

std::unique_ptr<WebHost> WebHost::create(const WebHostOptions& options, std::string* error) {
    std::unique_ptr<WebHost> host(new WebHost(options));
    if (!host->open(error)) return nullptr;
    return host;
}

bool WebHost::open(std::string* error) {
    auto fail = [&](const std::string& why) {
        QM_LOG_ERROR(kTag, why);
        if (error) *error = why;
        return false;
    };
    const char* selector = options_.canvasSelector.c_str();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_TRUE;
    attributes.preserveDrawingBuffer = EM_TRUE; // the page and tests read the canvas after a frame
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    context_ = emscripten_webgl_create_context(selector, &attributes);
    if (context_ <= 0)
        return fail("cannot make a WebGL 1 context on \"" + options_.canvasSelector + "\" (" +
                    std::to_string(context_) + "): no such canvas, or no WebGL in this browser");
    if (emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS)
        return fail("cannot make the WebGL context current");
    if (!qm_host_install(id_, selector)) return fail("no canvas matches \"" + options_.canvasSelector + "\"");
    hosts()[id_] = this;
    installConsoleLog();

    dataFolder_ = options_.dataFolder;
    appFolder_ = "."; // relative addresses are the page's own: the loader leaves them to the browser
    clock_ = std::make_unique<BrowserClock>();
    random_ = std::make_unique<host::SeededRandom>(); // std::random_device: crypto.getRandomValues
    storage_ = std::make_unique<host::KeyValueStore>(dataFolder_ / "local");
    appStorage_ = std::make_unique<host::AppStorage>(dataFolder_ / "storage");
    FetchUrlLoaderOptions loaderOptions;
    loaderOptions.appStorageRoot = appStorage_->root();
    loader_ = std::make_unique<FetchUrlLoader>(loaderOptions);
    images_ = std::make_unique<WebImageDecoder>();
    audio_ = std::make_unique<WebAudio>(*loader_);
    reachability_ = std::make_unique<BrowserReachability>();
    bridge_ = std::make_unique<WebPageBridge>();
    hmac_ = std::make_unique<host::PortableHmac>();
    webFonts_ = std::make_shared<WebFontEngine>();
    host::registerStandardFaces(*webFonts_, options_.fontFolder);
    fonts_ = webFonts_;
    idb_ = std::make_unique<IdbfsStorage>(dataFolder_);

    device_.osText = takeJsString(qm_host_text(0));
    device_.language = host::languageFromLocale(takeJsString(qm_host_text(1)));
    refreshDevice();
    refreshViewSize();
    QM_LOG_INFO(kTag, "canvas " << viewWidth() << "x" << viewHeight() << ", data in " << dataFolder_.string()
                                << " (IndexedDB)");
    return true;
}

WebHost::~WebHost() {
    stop();
    if (prepared_ && storage_) storage_->flushAll();
    idb_.reset(); // writes the folder to IndexedDB if it changed
    hosts().erase(id_);
    qm_host_uninstall(id_);
    // The parts go before the GL context.
    audio_.reset();
    loader_.reset();
    fonts_.reset();
    webFonts_.reset();
    bridge_.reset();
    reachability_.reset();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

FetchUrlLoader& WebHost::fetchLoader() {
    return static_cast<FetchUrlLoader&>(*loader_);
}
WebPageBridge& WebHost::pageBridge() {
    return static_cast<WebPageBridge&>(*bridge_);
}

std::shared_ptr<host::WebSocket> WebHost::makeWebSocket() {
    return std::make_shared<BrowserWebSocket>();
}

std::map<std::string, std::string> WebHost::pageQuery() {
    std::map<std::string, std::string> out;
    const Object pairs = Object::parse(takeJsString(qm_host_text(2)), nullptr, false);
    if (!pairs.is_array()) return out;
    for (const auto& pair : pairs) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) continue;
        out.emplace(pair[0].get<std::string>(), pair[1].get<std::string>()); // the first of a repeated name
    }
    return out;
}

void WebHost::refreshViewSize() {
    const char* selector = options_.canvasSelector.c_str();
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(selector, &cssWidth, &cssHeight);
    const double dpr = emscripten_get_device_pixel_ratio();
    int width = int(std::lround(cssWidth * dpr)), height = int(std::lround(cssHeight * dpr));
    int bufferWidth = 0, bufferHeight = 0;
    emscripten_get_canvas_element_size(selector, &bufferWidth, &bufferHeight);
    if (width <= 0 || height <= 0) {
        // Not laid out (hidden, or no CSS size yet): keep the drawing buffer as it is.
        width = bufferWidth;
        height = bufferHeight;
    } else if (width != bufferWidth || height != bufferHeight) {
        emscripten_set_canvas_element_size(selector, width, height);
    }
    setViewSize(width, height);
}

void WebHost::refreshDevice() {
    double d[4] = {0, 0, 1, 0};
    qm_host_device(d);
    device_.screenWidth = int(d[0]);
    device_.screenHeight = int(d[1]);
    device_.dpi = 96.0 * (d[2] > 0 ? d[2] : 1.0);
    device_.fullScreen = d[3] != 0;
}

void WebHost::pumpInput() {
    refreshViewSize();
    refreshDevice();
    using Kind = host::PointerEvent::Kind;
    constexpr int kBatch = 64;
    double records[kBatch * 4];
    for (;;) {
        const int n = qm_host_take_input(id_, records, kBatch);
        for (int i = 0; i < n; ++i) {
            const int kind = int(records[i * 4]);
            if (kind < 0 || kind > int(Kind::Leave)) continue;
            pointerEvents_.push_back(
                {Kind(kind), int(records[i * 4 + 1]), records[i * 4 + 2], records[i * 4 + 3]});
        }
        if (n < kBatch) break;
    }
    for (int visible = qm_host_take_visibility(id_); visible >= 0; visible = qm_host_take_visibility(id_))
        lifecycle_.setActive(visible != 0);
    pageBridge().pump();
    webFonts_->pump();
}

// -- preparing ---------------------------------------------------------------------------------

void WebHost::prepare(std::function<void()> ready) {
    if (preparing_ || prepared_) {
        QM_LOG_WARN(kTag, "prepare() called twice; the second call is ignored");
        return;
    }
    preparing_ = true;
    ready_ = std::move(ready);
    prepareStarted_ = emscripten_get_now();
    idb_->load([this](bool) {
        storageLoaded_ = true;
        checkPrepared();
    });
    webFonts_->whenLoaded([this] { fontsLoaded_ = true; });
    // The fonts report inside their pump(); nothing pumps before the frames, so a timer does.
    emscripten_set_timeout(&WebHost::onPrepareTick, 0, token(id_));
}

void WebHost::onPrepareTick(void* userData) {
    auto it = hosts().find(fromToken(userData));
    if (it == hosts().end()) return;
    WebHost& host = *it->second;
    if (host.prepared_) return;
    host.webFonts_->pump();
    if (!host.fontsLoaded_ && emscripten_get_now() - host.prepareStarted_ > kFontWaitMs) {
        QM_LOG_WARN(kTag,
                    "the fonts did not load within " << kFontWaitMs / 1000 << " s; starting without them");
        host.fontsLoaded_ = true;
    }
    host.checkPrepared();
    if (!host.prepared_) emscripten_set_timeout(&WebHost::onPrepareTick, 10, userData);
}

void WebHost::checkPrepared() {
    if (prepared_ || !storageLoaded_ || !fontsLoaded_) return;
    prepared_ = true;
    preparing_ = false;
    QM_LOG_INFO(kTag, "ready: stored data " << (idb_->persistent() ? "from IndexedDB" : "in memory only")
                                            << ", fonts settled");
    auto ready = std::move(ready_);
    ready_ = nullptr;
    if (ready) ready();
}

// -- the frame loop ----------------------------------------------------------------------------

void WebHost::run(backends::AppRunner& runner, std::function<void()> afterFrame) {
    runner_ = &runner;
    afterFrame_ = std::move(afterFrame);
    if (loop_) return; // already running: the frames go to this runner from now on
    loop_ = nextLoopId++;
    loops()[loop_] = this;
    lastFrame_ = emscripten_get_now();
    pacer_.restart(); // the first animation frame runs a frame
    lastStorageLook_ = lastFrame_;
    emscripten_request_animation_frame_loop(&WebHost::onAnimationFrame, token(loop_));
    backgroundTimer_ = emscripten_set_interval(&WebHost::onBackgroundTick, 1000, token(loop_));
}

void WebHost::stop() {
    if (!loop_) return;
    loops().erase(loop_);
    loop_ = 0;
    if (backgroundTimer_) emscripten_clear_interval(backgroundTimer_);
    backgroundTimer_ = 0;
    runner_ = nullptr;
    afterFrame_ = nullptr;
}

int WebHost::onAnimationFrame(double time, void* userData) {
    const int loop = fromToken(userData);
    auto it = loops().find(loop);
    if (it == loops().end()) return EM_FALSE;
    WebHost& host = *it->second;
    if (host.pacer_.due(time, host.frameRate())) host.frame(time, AppRunner::Drawing::Render);
    return loops().count(loop) ? EM_TRUE : EM_FALSE;
}

void WebHost::onBackgroundTick(void* userData) {
    auto it = loops().find(fromToken(userData));
    if (it == loops().end()) return;
    WebHost& host = *it->second;
    const double now = emscripten_get_now();
    if (now - host.lastFrame_ >= kBackgroundGapMs) host.frame(now, AppRunner::Drawing::Skip);
}

void WebHost::frame(double now, AppRunner::Drawing drawing) {
    if (!runner_) return;
    const double seconds = std::clamp((now - lastFrame_) / 1000.0, 0.0, 0.25);
    lastFrame_ = now;
    try {
        runner_->frame(seconds, drawing);
        if (afterFrame_) afterFrame_();
    } catch (const std::exception& e) {
        // The browser would only print "uncaught exception" and go on calling us: say what it was.
        if (frameErrors_++ < 20) QM_LOG_ERROR(kTag, "a frame failed: " << e.what());
    }
    if (quitRequested()) {
        stop();
        saveStorage();
        return;
    }
    if (now - lastStorageLook_ >= kStorageLookMs) {
        lastStorageLook_ = now;
        if (prepared_) idb_->syncIfChanged();
    }
}

void WebHost::saveStorage() {
    if (!prepared_) return; // the folder is still being filled from IndexedDB
    storage_->flushAll();
    idb_->syncIfChanged();
}

} // namespace platform::backends::web

extern "C" EMSCRIPTEN_KEEPALIVE void qm_web_host_hidden(int id) {
    platform::backends::web::webHostPageHidden(id);
}
