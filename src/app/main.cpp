// quillmark: the game's executable.
//
//   quillmark [--size WxH] [--data-dir DIR] [--ca-file FILE.pem] [--frames N [--screenshot FILE.png]]
//       opens the game window (WxH screen points; default 1280x720); with --frames it closes
//       after N frames, saving the last one when asked
//   quillmark --headless [--size WxH] [--frames N] [--screenshot FILE.png] [--data-dir DIR]
//       runs without a window: N frames (default 1) of a fixed 1/60 s on a manual clock, kept
//       1/60 s apart in real time too (the network is real), rendered offscreen; the last frame is saved as a
//       PNG when asked. Without --data-dir its storage is a fresh temporary folder, removed at exit.
//   --demo, --controls-demo, --theme-gallery or --components-gallery (one of them) shows a demo
//   scene instead of the game, in either mode.
//
// Bad options exit with 2 before anything starts: a --ca-file that is missing or holds no PEM
// certificate, a --data-dir that is not a folder and cannot be made. Without --ca-file the
// setting "trustStore" names the extra certificate authorities. A window without a display
// exits with 1 ("no display found").
//
// The game starts through its phone entry (QuillmarkMobile): the splash with the loading circle
// on the overlay layer, then the display list with the root Game, whose start-up builds the
// services. The build's settings come from the file named by QUILLMARK_SETTINGS (with
// environment overrides) and are read before anything else.

#include "app/QuillmarkMobile.h"
#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKeys.h"
#include "demos/ControlsDemo.h"
#include "demos/PlatformDemo.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/backends/native/NativeHost.h"
#include "platform/backends/native/PngWriter.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/host/Files.h"
#include "platform/host/Log.h"
#include "theme/ThemeGallery.h"
#include "theme/components/ComponentsGallery.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

using namespace platform;

struct Options {
    bool headless = false;
    bool demo = false;
    bool controlsDemo = false;
    bool themeGallery = false;
    bool componentsGallery = false;
    std::optional<std::pair<int, int>> size;
    int frames = 0; // 0: headless runs 1, the window runs until closed
    std::string screenshot;
    std::string dataDir;
    std::string caFile;
    std::shared_ptr<const game::core::settings::Settings> settings;
};

const char* kUsage =
    "usage: quillmark [--headless] [--size WxH] [--frames N] [--screenshot FILE.png]\n"
    "                 [--data-dir DIR] [--ca-file FILE.pem] [--demo] [--controls-demo]\n"
    "                 [--theme-gallery] [--components-gallery]\n"
    "  --headless         run without a window, on a manual clock, rendering offscreen\n"
    "  --demo             show the platform's demo scene instead of the game\n"
    "  --controls-demo    show the UI controls' demo screen instead of the game\n"
    "  --theme-gallery    show every control under every style of the game's theme\n"
    "  --components-gallery  show the shared UI components in their states\n"
    "  --size WxH         window size in points, or the headless frame size in pixels\n"
    "  --frames N         frames to run (headless: 1/60 s each, default 1; window: then close)\n"
    "  --screenshot FILE  save the last frame as a PNG file (needs --frames in a window)\n"
    "  --data-dir DIR     where stored files live (default: the user data folder; headless: a\n"
    "                     fresh temporary folder, removed at exit)\n"
    "  --ca-file FILE     extra trusted certificate authorities (PEM) for HTTPS and WebSockets\n"
    "                     (default: the setting \"trustStore\", if any)\n";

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
        } else if (arg == "--theme-gallery") {
            options.themeGallery = true;
        } else if (arg == "--components-gallery") {
            options.componentsGallery = true;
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
    if (options.demo && options.controlsDemo) return "--demo and --controls-demo exclude each other";
    if (options.themeGallery && (options.demo || options.controlsDemo))
        return "--theme-gallery excludes --demo and --controls-demo";
    if (options.componentsGallery && (options.demo || options.controlsDemo || options.themeGallery))
        return "--components-gallery excludes --demo, --controls-demo and --theme-gallery";
    return std::nullopt;
}

// The files the options name: a problem found here stops the program before anything starts.
std::optional<std::string> checkFiles(const Options& options) {
    if (!options.caFile.empty()) {
        const auto pem = host::files::readText(options.caFile);
        if (!pem) return "cannot read the CA file " + options.caFile;
        if (pem->find("-----BEGIN CERTIFICATE-----") == std::string::npos)
            return "the CA file " + options.caFile + " holds no PEM certificate";
    }
    if (!options.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.dataDir, ec);
        if (!std::filesystem::is_directory(options.dataDir))
            return "the data folder " + options.dataDir + " is not a folder and cannot be made" +
                   (ec ? " (" + ec.message() + ")" : std::string());
    }
    return std::nullopt;
}

// The game on a runner: the runtime its services reach the machine through, the scope of
// everything the run shares (settings first: the start-up reads them) and the phone entry, which
// shows the splash and starts the display list (and so the start-up) at once. The scope ends
// while the runner (and its GL context) still exists, so the runner's teardown releases the last
// of the game's references.
class GameSession {
public:
    GameSession(backends::AppRunner& runner, std::shared_ptr<const game::core::settings::Settings> settings)
        : runtime_(runner.host(), runner.stage(), runner.overlay(), runner.jugglerPtr()),
          scope_(runtime_, {.settings = std::move(settings)}),
          entry_(std::make_unique<game::app::QuillmarkMobile>(runtime_)) {}
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

private:
    game::core::bootstrap::Runtime runtime_;
    game::core::bootstrap::RuntimeScope scope_;
    std::unique_ptr<game::app::QuillmarkMobile> entry_;
};

// What runs on the runner: the game, or a demo scene (--demo, --controls-demo, --theme-gallery,
// --components-gallery).
class Scene : public events::Trackable {
public:
    Scene(const Options& options, backends::AppRunner& runner) {
        // Text is set in the faces the program carries; the system's font files only stand in
        // for one that is missing.
        if (const auto& fonts = runner.host().fonts()) game::embedded::EmbeddedFiles::registerFaces(*fonts);
        // Controls lay themselves out once a frame, before rendering (each stage's own queue);
        // modal alerts go above the stage, through the stage's pop-up manager.
        runner.addFrameHook(*this, "controls", [&runner] {
            controls::ValidationQueue::of(*runner.stage()).validateNow();
            controls::ValidationQueue::of(*runner.overlay()).validateNow();
        });
        if (options.demo)
            demo_ = std::make_unique<game::demos::PlatformDemo>(runner);
        else if (options.controlsDemo)
            controlsDemo_ = std::make_unique<game::demos::ControlsDemo>(runner.stage(), runner.jugglerPtr());
        else if (options.themeGallery)
            themeGallery_ = std::make_unique<game::theme::ThemeGallery>(
                runner.host(), runner.stage(), runner.overlay(), runner.jugglerPtr());
        else if (options.componentsGallery)
            componentsGallery_ = std::make_unique<game::theme::components::ComponentsGallery>(
                runner.host(), runner.stage(), runner.overlay(), runner.jugglerPtr());
        else
            game_ = std::make_unique<GameSession>(runner, options.settings);
    }

private:
    std::unique_ptr<game::demos::PlatformDemo> demo_;
    std::unique_ptr<game::demos::ControlsDemo> controlsDemo_;
    std::unique_ptr<game::theme::ThemeGallery> themeGallery_;
    std::unique_ptr<game::theme::components::ComponentsGallery> componentsGallery_;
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
    // The clock is the host's manual one, but the network is real: the frames keep a real 1/60 s
    // apart, so that the replies come in the frames they would come in a window.
    const auto start = std::chrono::steady_clock::now();
    const int frames = options.frames > 0 ? options.frames : 1;
    for (int frame = 1; frame <= frames; ++frame) {
        app->step(1);
        if (frame < frames)
            std::this_thread::sleep_until(start +
                                          std::chrono::microseconds(std::int64_t(frame) * 1'000'000 / 60));
    }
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
    // Read before the host is made: they may name its trust store.
    options.settings = std::make_shared<const game::core::settings::Settings>(
        game::core::settings::Settings::fromDefaultLocation());
    if (options.caFile.empty())
        options.caFile = options.settings->getString(game::core::settings::keys::TRUST_STORE, "");
    if (auto problem = checkFiles(options)) {
        std::fprintf(stderr, "quillmark: %s\n", problem->c_str());
        return 2;
    }
    return options.headless ? runHeadless(options) : runWindow(options);
}
