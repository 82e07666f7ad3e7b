#pragma once
// The browser host: a WebGL 1 context on the page's canvas, the page's input, fetch() loading,
// IndexedDB storage, Web Audio, web fonts, the browser's WebSocket and the page bridge.
//
//     auto host = WebHost::create({}, &error);         // context current on "#canvas"
//     host->prepare([&] {                              // stored data and fonts are there
//         runner = std::make_unique<AppRunner>(*host);
//         host->run(*runner);                          // returns at once; frames follow
//     });
//
// The browser never lets the program block, so everything that waits is turned around:
// - prepare() mounts the data folder (IDBFS) and fills it from IndexedDB, and waits for the two
//   faces to load as web fonts; `ready` then runs once, from the browser's event loop. Storage
//   must not be read before it. A failing IndexedDB (private browsing) logs a warning and the
//   game runs with memory-only storage.
// - run() hands the frames to the browser's animation frames and returns. Each frame measures
//   the real seconds since the last (at most 0.25) and keeps frameRate(): at 25 fps animation
//   frames are skipped so that frames come 40 ms apart on average. While the page is hidden the
//   browser stops animation frames; a once-a-second timer then runs frames without drawing, so
//   the network, timers and the lifecycle events go on (the browser throttles it further).
// - Input, visibility changes and page-bridge callbacks are recorded by the page's listeners and
//   handed to the game inside pump(), on the one thread. Only the storage write when the page is
//   hidden or left (visibilitychange, pagehide) runs inside the browser's event: after that the
//   page may be gone.
// - Storage: objects are files in the data folder ("local/", "storage/" as natively); after
//   flushes the folder is written to IndexedDB (looked at at most every two seconds, written only
//   when files changed), and at once when the page is hidden or left.
//
// Log lines go to the browser console at their level (console.error, warn, info, debug) once a
// host is made, unless a log sink of the program's own is set.
//
// View size: the canvas's CSS size times devicePixelRatio, in pixels; the canvas's drawing buffer
// is kept at that size and follows the page's layout (looked at every pump). Pointer positions
// are in those pixels. The mouse is pointer 0 (Down/Move/Up with the left button, Hover without,
// Leave when it leaves the canvas); touches are pointers 1..n.

#include "platform/backends/runner/AppRunner.h"
#include "platform/backends/web/FramePacer.h"
#include "platform/host/Host.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform::backends::web {

class FetchUrlLoader;
class IdbfsStorage;
class WebPageBridge;
class WebFontEngine;

struct WebHostOptions {
    std::string canvasSelector = "#canvas";
    std::filesystem::path dataFolder = "/quillmark"; // kept in IndexedDB (IDBFS)
    std::string fontFolder = "fonts"; // URL folder (relative to the page) of the two font files
};

class WebHost final : public host::Host {
public:
    /// Makes the WebGL context on the canvas and makes it current. Null (reason in *error) when
    /// the canvas is missing or WebGL is not available.
    [[nodiscard]] static std::unique_ptr<WebHost> create(const WebHostOptions& options,
                                                         std::string* error = nullptr);
    ~WebHost() override;

    /// Loads the stored data from IndexedDB (and whatever else must be ready before the first
    /// frame: the fonts), then calls `ready` once from the browser's event loop.
    void prepare(std::function<void()> ready);
    /// Runs frames on the browser's animation frames and returns at once: each frame measures the
    /// real seconds since the last (at most 0.25), keeps frameRate() (60, or 25: skip animation
    /// frames so that frames come at that rate), calls runner.frame(seconds), then afterFrame when
    /// given. Storage is flushed (and written to IndexedDB) when the page is hidden or left
    /// (visibilitychange / pagehide) and after flushes, throttled. A quit request ends the loop.
    void run(backends::AppRunner& runner, std::function<void()> afterFrame = {});
    /// Ends the frames started by run() (the destructor does it too).
    void stop();
    [[nodiscard]] bool running() const { return loop_ != 0; }

    /// The page's query parameters (?demo&size=... -> {"demo":"", "size":"..."}).
    [[nodiscard]] static std::map<std::string, std::string> pageQuery();

    [[nodiscard]] const WebHostOptions& options() const { return options_; }
    [[nodiscard]] FetchUrlLoader& fetchLoader();
    [[nodiscard]] WebPageBridge& pageBridge();
    /// The font engine as the browser's own (to wait for faces registered later).
    [[nodiscard]] WebFontEngine& webFonts() { return *webFonts_; }
    [[nodiscard]] IdbfsStorage& storageFiles() { return *idb_; }
    [[nodiscard]] bool prepared() const { return prepared_; }

    /// Writes the storage objects and the data folder to IndexedDB now (what a hidden page does).
    void saveStorage();

protected:
    void pumpInput() override;
    [[nodiscard]] std::shared_ptr<host::WebSocket> makeWebSocket() override;

private:
    explicit WebHost(WebHostOptions options);
    bool open(std::string* error);
    void refreshViewSize();
    void refreshDevice();
    void frame(double now, AppRunner::Drawing drawing);
    void checkPrepared();
    static int onAnimationFrame(double time, void* userData);
    static void onBackgroundTick(void* userData);
    static void onPrepareTick(void* userData);

    WebHostOptions options_;
    int id_;                    // this host's number in the page glue
    std::intptr_t context_ = 0; // the WebGL context handle
    std::unique_ptr<IdbfsStorage> idb_;
    std::shared_ptr<WebFontEngine> webFonts_;
    std::function<void()> ready_;
    bool storageLoaded_ = false;
    bool fontsLoaded_ = false;
    bool prepared_ = false;
    bool preparing_ = false;
    double prepareStarted_ = 0;

    backends::AppRunner* runner_ = nullptr;
    std::function<void()> afterFrame_;
    int loop_ = 0; // the running loop's number (0: not running)
    long backgroundTimer_ = 0;
    double lastFrame_ = 0; // performance.now() of the last frame
    FramePacer pacer_;     // which animation frames run a frame
    double lastStorageLook_ = 0;
    int frameErrors_ = 0;
};

} // namespace platform::backends::web
