// quillmark: the game's executable.
//
//   quillmark [--size WxH] [--data-dir DIR] [--ca-file FILE.pem] [--frames N [--screenshot FILE.png]]
//       opens the game window (WxH screen points; default 1280x720); with --frames it closes
//       after N frames, saving the last one when asked
//   quillmark --headless [--size WxH] [--frames N] [--screenshot FILE.png] [--data-dir DIR]
//       runs without a window: N frames (default 1) of a fixed 1/60 s on a manual clock,
//       rendered offscreen; the last frame is saved as a PNG when asked
//   --demo shows the platform's demo scene instead of the game, in either mode.
//
// The game starts through its phone entry (QuillmarkMobile): the splash with the loading circle
// on the overlay layer, then the display list with the root Game, whose start-up builds the
// services. The build's settings come from the file named by QUILLMARK_SETTINGS (with
// environment overrides) and are read before anything else.

#include "app/ControlsDemo.h"
#include "app/PlatformDemo.h"
#include "app/QuillmarkMobile.h"
#include "core/bootstrap/Runtime.h"
#include "core/controller/Controller.h"
#include "core/preferences/Preferences.h"
#include "core/utils/Settings.h"
#include "core/view/DefaultView.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/backends/native/NativeHost.h"
#include "platform/backends/native/PngWriter.h"
#include "platform/controls/PopUpManager.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/host/Log.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace platform;

struct Options {
    bool headless = false;
    bool demo = false;
    bool controlsDemo = false;
    std::optional<std::pair<int, int>> size;
    int frames = 0; // 0: headless runs 1, the window runs until closed
    std::string screenshot;
    std::string dataDir;
    std::string caFile;
};

const char* kUsage =
    "usage: quillmark [--headless] [--size WxH] [--frames N] [--screenshot FILE.png]\n"
    "                 [--data-dir DIR] [--ca-file FILE.pem] [--demo] [--controls-demo]\n"
    "  --headless         run without a window, on a manual clock, rendering offscreen\n"
    "  --demo             show the platform's demo scene instead of the game\n"
    "  --controls-demo    show the UI controls' demo screen instead of the game\n"
    "  --size WxH         window size in points, or the headless frame size in pixels\n"
    "  --frames N         frames to run (headless: 1/60 s each, default 1; window: then close)\n"
    "  --screenshot FILE  save the last frame as a PNG file (needs --frames in a window)\n"
    "  --data-dir DIR     where settings and stored files live (default: the user data folder)\n"
    "  --ca-file FILE     extra trusted certificate authorities (PEM) for HTTPS and WebSockets\n";

bool parseInt(std::string_view text, int& out) {
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::optional<std::pair<int, int>> parseSize(std::string_view text) {
    const auto x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string_view::npos || !parseInt(text.substr(0, x), w) || !parseInt(text.substr(x + 1), h))
        return {};
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return {};
    return std::make_pair(w, h);
}

// Fills `options`; returns an error text, or nothing when the arguments are good.
std::optional<std::string> parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--controls-demo") {
            options.controlsDemo = true;
        } else if (arg == "--size") {
            auto v = value();
            options.size = v ? parseSize(*v) : std::nullopt;
            if (!options.size) return "--size needs WxH, e.g. 1500x844";
        } else if (arg == "--frames") {
            auto v = value();
            if (!v || !parseInt(*v, options.frames) || options.frames < 1)
                return "--frames needs a whole number of at least 1";
        } else if (arg == "--screenshot") {
            auto v = value();
            if (!v || v->empty()) return "--screenshot needs a file name";
            options.screenshot = std::string(*v);
        } else if (arg == "--data-dir") {
            auto v = value();
            if (!v || v->empty()) return "--data-dir needs a folder";
            options.dataDir = std::string(*v);
        } else if (arg == "--ca-file") {
            auto v = value();
            if (!v || v->empty()) return "--ca-file needs a file";
            options.caFile = std::string(*v);
        } else if (arg == "--help" || arg == "-h") {
            return std::string();
        } else {
            return "unknown option " + std::string(arg);
        }
    }
    if (!options.headless && !options.screenshot.empty() && options.frames == 0)
        return "--screenshot in a window needs --frames";
    return std::nullopt;
}

// The game on a runner: the runtime its services reach the machine through, and the phone
// entry, which shows the splash and starts the display list (and so the start-up) at once.
class GameSession {
public:
    explicit GameSession(backends::AppRunner& runner)
        : runtime_(runner.host(), runner.stage(), runner.overlay(), runner.jugglerPtr()), scope_(runtime_) {
        auto settings = std::make_shared<const game::core::utils::Settings>(
            game::core::utils::Settings::fromDefaultLocation());
        game::core::utils::Settings::setCurrent(settings);
        game::core::preferences::Preferences::applySettings(*settings);
        entry_ = std::make_unique<game::app::QuillmarkMobile>(runtime_);
    }
    // Lets go of the game's shared references while the runner (and its GL context) still
    // exists, so the runner's teardown releases the last of them.
    ~GameSession() {
        entry_.reset();
        game::core::controller::Controller::setServiceContainer(nullptr);
        game::core::view::DefaultView::_assetManager.reset();
        game::core::view::DefaultView::_localizationService.reset();
        game::core::view::DefaultView::_theme.reset();
        game::core::view::DefaultView::_loaderService.reset();
        game::core::view::DefaultView::_soundService.reset();
    }
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

private:
    game::core::bootstrap::Runtime runtime_;
    game::core::bootstrap::Runtime::Scope scope_;
    std::unique_ptr<game::app::QuillmarkMobile> entry_;
};

// What runs on the runner: the game, or a demo scene (--demo, --controls-demo).
class Scene : public events::Trackable {
public:
    Scene(const Options& options, backends::AppRunner& runner) {
        // Text is set in the faces the program carries; the system's font files only stand in
        // for one that is missing.
        if (const auto& fonts = runner.host().fonts()) game::embedded::EmbeddedFiles::registerFaces(*fonts);
        // Controls lay themselves out once a frame, before rendering; modal alerts go above the stage.
        runner.addFrameHook(*this, "controls", [] { controls::ValidationQueue::main().validateNow(); });
        controls::PopUpManager::main().setRoot(runner.stage());
        if (options.demo)
            demo_ = std::make_unique<game::app::PlatformDemo>(runner);
        else if (options.controlsDemo)
            controlsDemo_ = std::make_unique<game::app::ControlsDemo>(runner.stage(), runner.jugglerPtr());
        else
            game_ = std::make_unique<GameSession>(runner);
    }

private:
    std::unique_ptr<game::app::PlatformDemo> demo_;
    std::unique_ptr<game::app::ControlsDemo> controlsDemo_;
    std::unique_ptr<GameSession> game_;
};

int runHeadless(const Options& options) {
    backends::headless::HeadlessAppOptions o;
    if (options.size) {
        o.host.width = options.size->first;
        o.host.height = options.size->second;
    }
    o.host.dataFolder = options.dataDir;
    o.host.caFile = options.caFile;
    // The game's relative paths ("../global/...") start from the application folder, as in a window.
    std::error_code ec;
    if (auto exe = std::filesystem::read_symlink("/proc/self/exe", ec); !ec)
        o.host.appFolder = exe.parent_path();
    std::string error;
    auto app = backends::headless::HeadlessApp::create(o, &error);
    if (!app) {
        std::fprintf(stderr, "quillmark: cannot render headless: %s\n", error.c_str());
        return 1;
    }
    app->host().setFrameRate(60);
    Scene scene(options, app->runner());
    app->step(options.frames > 0 ? options.frames : 1);
    if (!options.screenshot.empty()) {
        if (!app->saveScreenshot(options.screenshot)) {
            std::fprintf(stderr, "quillmark: cannot save %s\n", options.screenshot.c_str());
            return 1;
        }
        QM_LOG_INFO("quillmark", "saved frame " << app->runner().frameCount() << " ("
                                                << app->host().viewWidth() << "x" << app->host().viewHeight()
                                                << ") to " << options.screenshot);
    }
    return 0;
}

int runWindow(const Options& options) {
    backends::native::NativeHostOptions o;
    if (options.size) {
        o.width = options.size->first;
        o.height = options.size->second;
    }
    o.dataFolder = options.dataDir;
    o.caFile = options.caFile;
    std::string error;
    auto host = backends::native::NativeHost::create(o, &error);
    if (!host) {
        std::fprintf(stderr, "quillmark: cannot open the window: %s\n", error.c_str());
        return 1;
    }
    {
        backends::AppRunner runner(*host);
        Scene scene(options, runner);
        bool saved = true;
        host->run(runner, [&] {
            if (options.frames == 0 || runner.frameCount() < std::uint64_t(options.frames)) return true;
            if (!options.screenshot.empty())
                saved = backends::native::writePng(options.screenshot, runner.readFrame());
            return false;
        });
        if (!saved) {
            std::fprintf(stderr, "quillmark: cannot save %s\n", options.screenshot.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    game::embedded::registerBuiltInFiles();
    Options options;
    if (auto problem = parse(argc, argv, options)) {
        if (problem->empty()) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::fprintf(stderr, "quillmark: %s\n%s", problem->c_str(), kUsage);
        return 2;
    }
    return options.headless ? runHeadless(options) : runWindow(options);
}
