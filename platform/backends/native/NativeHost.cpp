/*
 * Opens an SDL window with an OpenGL ES 2.0 context, builds the host's services around it and
 * paces the frame loop. create() constructs the object and then calls open(), which does the work
 * that can fail; the destructor copes with a host that was only partly opened. pumpInput() turns
 * SDL events into pointer events, lifecycle changes and quit requests, and run() ends once a quit
 * is requested. Pointer positions are in drawable pixels, so they depend on the pointScale_ and
 * view size that refreshViewSize() last measured.
 */
#include "platform/backends/native/NativeHost.h"

#include "platform/backends/native/BeastWebSocket.h"
#include "platform/backends/native/CurlUrlLoader.h"
#include "platform/backends/native/InterfaceReachability.h"
#include "platform/backends/native/OpenSslHmac.h"
#include "platform/backends/native/SdlAudio.h"
#include "platform/backends/native/SdlFontEngine.h"
#include "platform/backends/native/SdlImageDecoder.h"
#include "platform/host/FontEngine.h"
#include "platform/host/Log.h"

#include <SDL.h>
#include <boost/asio/io_context.hpp>
#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace platform::backends::native {

namespace fs = std::filesystem;
namespace {
constexpr const char* kTag = "host";

// Takes the first place that can be named: SDL's own choice, then XDG_DATA_HOME, then HOME, then
// the temporary folder. A variable that is set but empty counts as missing. With only HOME=/home/u
// to go by, the result is /home/u/.local/share/quillmark.
fs::path defaultDataFolder() {
    if (char* pref = SDL_GetPrefPath("quillmark", "quillmark")) {
        fs::path p(pref);
        SDL_free(pref);
        return p;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "quillmark";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local/share/quillmark";
    return fs::temp_directory_path() / "quillmark";
}

constexpr const char* kNoDisplay =
    "no display found (neither DISPLAY nor WAYLAND_DISPLAY names one); --headless runs without a window";

bool isInvisibleDriver(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

bool displayNamed() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(var); v && *v) return true;
    return false;
}

fs::path executableFolder() {
    if (char* base = SDL_GetBasePath()) {
        fs::path p(base);
        SDL_free(base);
        return p;
    }
    return fs::current_path();
}

std::string osText() {
    std::string text = SDL_GetPlatform();
    utsname u{};
    if (uname(&u) == 0) {
        text += ' ';
        text += u.release;
    }
    return text;
}

// Only the first locale in SDL's list is considered. Without one, the variables are tried in the
// order in which LC_ALL overrides LC_MESSAGES and that overrides LANG; with LC_ALL empty and
// LANG=de_DE.UTF-8, the latter is what languageFromLocale() gets.
std::string preferredLanguage() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string language = locales[0].language ? locales[0].language : "";
        SDL_free(locales);
        if (!language.empty()) return host::languageFromLocale(language);
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return host::languageFromLocale(v);
    return "en";
}
} // namespace

// Every socket from makeWebSocket() is given this same io_context.
struct NativeHost::SocketIo {
    std::shared_ptr<boost::asio::io_context> io = std::make_shared<boost::asio::io_context>();
};

NativeHost::NativeHost(NativeHostOptions options) : options_(std::move(options)) {}

// When open() fails, the unique_ptr destroys the half-built host on return, so the caller gets
// null and the reason in `error`, which may itself be null.
std::unique_ptr<NativeHost> NativeHost::create(const NativeHostOptions& options, std::string* error) {
    std::unique_ptr<NativeHost> host(new NativeHost(options));
    if (!host->open(error)) return nullptr;
    return host;
}

bool NativeHost::open(std::string* error) {
    auto fail = [&](const std::string& why) {
        QM_LOG_ERROR(kTag, why);
        if (error) *error = why;
        return false;
    };
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        const std::string why = SDL_GetError();
        if (!displayNamed()) return fail(kNoDisplay);
        return fail("cannot start SDL video: " + why);
    }
    // Set before the later checks, so that a failure in any of them still leads to SDL_Quit() in
    // the destructor.
    sdlStarted_ = true;
    // Without a display SDL may fall back to a driver that shows nothing ("offscreen", "dummy"):
    // a window nobody sees is no window. Only asking for such a driver by name gets one.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && isInvisibleDriver(driver)) {
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (!asked || !isInvisibleDriver(asked)) return fail(kNoDisplay);
    }

    // These attributes must be set before the window is created, because SDL chooses the window's
    // pixel format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // fingers arrive as fingers only
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(options_.width, 64), std::max(options_.height, 64), flags);
    if (!window_) return fail(std::string("cannot open the window: ") + SDL_GetError());
    glContext_ = SDL_GL_CreateContext(window_);
    if (!glContext_) return fail(std::string("cannot make an OpenGL ES 2.0 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(glContext_));
    SDL_GL_SetSwapInterval(1); // the loop paces itself too (25 fps needs it)

    dataFolder_ = options_.dataFolder.empty() ? defaultDataFolder() : options_.dataFolder;
    appFolder_ = options_.appFolder.empty() ? executableFolder() : options_.appFolder;
    std::error_code ec;
    // A failure here is only a warning and start-up goes on. A folder that already exists is not
    // an error.
    fs::create_directories(dataFolder_, ec);
    if (ec)
        QM_LOG_WARN(kTag, "cannot create the data folder " << dataFolder_.string() << ": " << ec.message());

    clock_ = std::make_unique<host::SystemClock>();
    random_ = std::make_unique<host::SeededRandom>();
    storage_ = std::make_unique<host::KeyValueStore>(dataFolder_ / "local");
    // Made before the loader, whose options need this storage's root to resolve "app-storage:"
    // addresses.
    appStorage_ = std::make_unique<host::AppStorage>(dataFolder_ / "storage");
    CurlUrlLoaderOptions loaderOptions;
    loaderOptions.baseFolder = appFolder_;
    loaderOptions.appStorageRoot = appStorage_->root();
    loaderOptions.caFile = options_.caFile;
    loader_ = std::make_unique<CurlUrlLoader>(loaderOptions);
    images_ = std::make_unique<SdlImageDecoder>();
    audio_ = std::make_unique<SdlAudio>(*loader_);
    reachability_ = std::make_unique<InterfaceReachability>(options_.loopbackIsNetwork);
    bridge_ = std::make_unique<host::NullPageBridge>();
    hmac_ = std::make_unique<::platform::backends::native::OpenSslHmac>();
    auto fonts = std::make_shared<SdlFontEngine>();
    host::registerStandardFaces(*fonts, options_.fontFolder);
    fonts_ = fonts;
    socketIo_ = std::make_shared<SocketIo>();

    refreshViewSize();
    refreshDevice();
    QM_LOG_INFO(kTag,
                "window " << viewWidth() << "x" << viewHeight() << ", data in " << dataFolder_.string());
    return true;
}

NativeHost::~NativeHost() {
    // storage_ is still null when open() failed before reaching the services.
    if (storage_) storage_->flushAll();
    // The parts go before the GL context and SDL itself.
    audio_.reset();
    // Only after audio_, which was built on a reference to this loader.
    loader_.reset();
    fonts_.reset();
    if (glContext_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_Quit();
}

std::shared_ptr<host::WebSocket> NativeHost::makeWebSocket() {
    return std::make_shared<::platform::backends::native::BeastWebSocket>(socketIo_->io);
}

// SDL gives the window size in points and the drawable size in pixels. A window 800 points wide
// with 1600 pixels gives a pointScale_ of 2, so a click at x = 100 is reported at 200. The
// horizontal ratio serves both axes, and a zero width falls back to 1 instead of dividing by zero.
void NativeHost::refreshViewSize() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    pointScale_ = ww > 0 ? double(pw) / double(ww) : 1.0;
    setViewSize(pw, ph);
}

void NativeHost::refreshDevice() {
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    SDL_DisplayMode mode{};
    // If the query fails, the screen size from the previous refresh stays.
    if (SDL_GetCurrentDisplayMode(display, &mode) == 0) {
        device_.screenWidth = mode.w;
        device_.screenHeight = mode.h;
    }
    float ddpi = 0;
    device_.dpi = (SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) ? ddpi : 96.0;
    device_.osText = osText();
    device_.language = preferredLanguage();
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes this bit, so the test holds for the mode that
    // setFullScreen() uses.
    device_.fullScreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void NativeHost::setFullScreen(bool fullScreen) {
    SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    refreshDevice();
    refreshViewSize();
}

// Maps SDL's finger numbers to small ids from 1 up; 0 is the mouse. An id is the slot's index plus
// one, and -1 marks a free slot. If fingers 70 and 71 hold ids 1 and 2 and 70 lifts, the next new
// finger gets id 1 again, so the list grows no longer than the most fingers down at once.
int NativeHost::fingerId(long long sdlFinger) {
    auto it = std::find(fingers_.begin(), fingers_.end(), sdlFinger);
    if (it != fingers_.end()) return int(it - fingers_.begin()) + 1;
    auto freeSlot = std::find(fingers_.begin(), fingers_.end(), -1);
    if (freeSlot != fingers_.end()) {
        *freeSlot = sdlFinger;
        return int(freeSlot - fingers_.begin()) + 1;
    }
    fingers_.push_back(sdlFinger);
    return int(fingers_.size());
}

void NativeHost::pumpInput() {
    using Kind = host::PointerEvent::Kind;
    auto pointer = [&](Kind kind, int id, double x, double y) { pointerEvents_.push_back({kind, id, x, y}); };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            requestQuit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                refreshViewSize();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
                lifecycle_.setActive(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
                // Losing focus and being minimised can both arrive for one switch away; the check
                // makes only the first of them write the storage.
                if (lifecycle_.isActive()) storage_->flushAll();
                lifecycle_.setActive(false);
                break;
            case SDL_WINDOWEVENT_LEAVE:
                pointer(Kind::Leave, 0, 0, 0);
                break;
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                refreshDevice();
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                pointer(Kind::Down, 0, e.button.x * pointScale_, e.button.y * pointScale_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                pointer(Kind::Up, 0, e.button.x * pointScale_, e.button.y * pointScale_);
            break;
        case SDL_MOUSEMOTION:
            // Motion counts as a drag only while the left button is held; otherwise it is a hover.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                pointer((e.motion.state & SDL_BUTTON_LMASK) ? Kind::Move : Kind::Hover, 0,
                        e.motion.x * pointScale_, e.motion.y * pointScale_);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so they are scaled by the
            // view size and not by pointScale_: 0.5 in a view 1600 wide is 800.
            const double x = e.tfinger.x * viewWidth(), y = e.tfinger.y * viewHeight();
            const int id = fingerId(e.tfinger.fingerId);
            const Kind kind = e.type == SDL_FINGERDOWN ? Kind::Down
                              : e.type == SDL_FINGERUP ? Kind::Up
                                                       : Kind::Move;
            pointer(kind, id, x, y);
            // The slot is freed only after the Up event has taken its id. fingerId() returns at
            // least 1, so the index is valid.
            if (kind == Kind::Up) fingers_[std::size_t(id - 1)] = -1;
            break;
        }
        case SDL_KEYDOWN: {
            const auto mods = SDL_GetModState();
            // Toggles from the state refreshDevice() last read from the window, which
            // setFullScreen() renews after each switch.
            if (e.key.keysym.sym == SDLK_F11)
                setFullScreen(!device_.fullScreen);
            else if (e.key.keysym.sym == SDLK_q && (mods & KMOD_CTRL))
                requestQuit();
            break;
        }
        default:
            break;
        }
    }
}

void NativeHost::present() {
    SDL_GL_SwapWindow(window_);
}

// An empty `afterFrame` means no extra stop condition. When it returns false the loop ends before
// present(), so that last frame is drawn but not shown.
void NativeHost::run(backends::AppRunner& runner, const std::function<bool()>& afterFrame) {
    using steady = std::chrono::steady_clock;
    auto last = steady::now();
    auto next = last;
    while (!quitRequested()) {
        const auto now = steady::now();
        // Caps the step after a stall: if 3 seconds pass between frames, the runner is told 0.25.
        const double seconds = std::min(std::chrono::duration<double>(now - last).count(), 0.25);
        last = now;
        runner.frame(seconds);
        if (afterFrame && !afterFrame()) break;
        present();
        // Worked out anew for each frame, so a changed frameRate() takes effect at once; 25 fps
        // gives 40 ms.
        const auto period =
            std::chrono::duration_cast<steady::duration>(std::chrono::duration<double>(1.0 / frameRate()));
        // Deadlines build on the previous deadline, not on the current time, so small oversleeps
        // do not add up.
        next += period;
        const auto after = steady::now();
        // At 40 ms a frame, being 10 ms late keeps the schedule: the sleep returns at once and the
        // next frames catch up. Being 100 ms late drops the missed time, which avoids a burst of
        // frames without pauses.
        if (next < after - period) next = after; // fell behind by more than a frame: start afresh
        std::this_thread::sleep_until(next);
    }
    // Both ways out of the loop, a quit request and `afterFrame` returning false, pass through
    // this write.
    storage_->flushAll();
}

} // namespace platform::backends::native
