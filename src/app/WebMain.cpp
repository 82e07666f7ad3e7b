// quillmark in the browser: the program the canvas page (web/index.html) starts.
//
// The page shows its own splash and progress bar. This program is the first of the game's two
// parts: it makes the host (WebGL on the page's canvas), starts the frame loop, reads the page's
// settings document ("settings.json" beside the page) and downloads the second part, the packages
// the native build compiles in (StartupAssets.qmv, EmbeddedAssets.qmv), reporting the download to
// the page through the web entry (`Quillmark`). When the download is complete the entry starts the
// display list with the root `Game`, whose start-up builds the services, as natively.
//
// The social network is reached through the canvas page's script (web/social.js): the social
// service gets the page's SDK (`WebSocialSdk`) in place of the native HTTPS one.
//
// The page's query chooses the scene like the native options do: "?demo" shows the platform's
// demo scene, "?controls-demo" the UI controls' demo screen.

#include "app/Quillmark.h"
#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/settings/Settings.h"
#include "demos/ControlsDemo.h"
#include "demos/PlatformDemo.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/backends/runner/AppRunner.h"
#include "platform/backends/web/FetchUrlLoader.h"
#include "platform/backends/web/WebFontEngine.h"
#include "platform/backends/web/WebHost.h"
#include "platform/backends/web/WebSocialSdk.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/host/Log.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;
namespace web = platform::backends::web;

constexpr char TAG[] = "web";
constexpr char SETTINGS_URL[] = "settings.json";

// Everything of the run. The page keeps the program alive until it is closed, so this is never
// torn down: the browser reclaims it all with the page.
struct WebProgram : events::Trackable {
    std::unique_ptr<web::WebHost> host;
    std::unique_ptr<backends::AppRunner> runner;
    std::unique_ptr<game::core::bootstrap::Runtime> runtime;
    std::unique_ptr<game::core::bootstrap::RuntimeScope> scope;
    std::unique_ptr<game::app::Quillmark> entry;
    std::unique_ptr<game::demos::PlatformDemo> demo;
    std::unique_ptr<game::demos::ControlsDemo> controlsDemo;
    // The downloaded packages: the table of built-in files refers to these bytes for the whole run.
    std::vector<std::vector<std::uint8_t>> packages;
};

WebProgram* program = nullptr;

// The settings document as the page serves it; empty settings (and a warning) when it is missing
// or broken. The browser has no environment to override them.
game::core::settings::Settings settingsFrom(const host::UrlResponse& response) {
    auto noEnvironment = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    if (!response.ok()) {
        QM_LOG_WARN(TAG, "no settings document (" << host::loadErrorName(response.error) << " "
                                                  << response.status
                                                  << "): the game runs without backend settings");
        return game::core::settings::Settings(Object::object(), noEnvironment);
    }
    Object values = Object::parse(response.text(), nullptr, false);
    if (!values.is_object()) {
        QM_LOG_WARN(TAG,
                    "the settings document is not a JSON object: the game runs without backend settings");
        values = Object::object();
    }
    return game::core::settings::Settings(std::move(values), noEnvironment);
}

// The second part has arrived: into the table of built-in files, then the display list starts.
void startGame(std::vector<host::UrlResponse> responses) {
    const char* names[] = {game::embedded::EmbeddedFiles::STARTUP_ASSETS,
                           game::embedded::EmbeddedFiles::EMBEDDED_ASSETS};
    for (std::size_t i = 0; i < responses.size() && i < std::size(names); ++i) {
        if (!responses[i].ok()) {
            QM_LOG_ERROR(TAG, "cannot download " << names[i] << " ("
                                                 << host::loadErrorName(responses[i].error) << " "
                                                 << responses[i].status << "): the game draws its fallbacks");
            continue;
        }
        program->packages.push_back(std::move(responses[i].body));
        const auto& bytes = program->packages.back();
        game::embedded::EmbeddedFiles::add(names[i],
                                           std::span<const std::uint8_t>(bytes.data(), bytes.size()));
    }
    // The game's two faces from the files just arrived (the page's font files stood in until
    // now, and stay for a face whose file is missing, with a warning); the game starts once the
    // browser has them.
    auto& fonts = program->host->webFonts();
    game::embedded::EmbeddedFiles::registerFaces(fonts);
    fonts.whenLoaded([] { program->entry->onDownloadComplete(); });
}

// Settings first (the start-up reads them), then the download of the second part.
void startEntry(const host::UrlResponse& settingsResponse) {
    auto& runner = *program->runner;
    program->runtime = std::make_unique<game::core::bootstrap::Runtime>(
        *program->host, runner.stage(), runner.overlay(), runner.jugglerPtr());
    // The canvas page is the social network's client here: the social service reaches it
    // through the page bridge.
    program->runtime->setSocialSdkFactory([](const std::string& endpoint, const std::string& energyObjectId) {
        return std::make_shared<web::WebSocialSdk>(program->host->bridge(), endpoint, energyObjectId);
    });
    program->scope = std::make_unique<game::core::bootstrap::RuntimeScope>(
        *program->runtime, game::core::bootstrap::RuntimeScopeOptions{
                               .settings = std::make_shared<const game::core::settings::Settings>(
                                   settingsFrom(settingsResponse))});
    program->entry = std::make_unique<game::app::Quillmark>(*program->runtime);

    program->host->fetchLoader().fetchWithProgress(
        {game::embedded::EmbeddedFiles::STARTUP_ASSETS, game::embedded::EmbeddedFiles::EMBEDDED_ASSETS},
        *program,
        [](std::uint64_t loaded, std::uint64_t total) { program->entry->onDownloadProgress(loaded, total); },
        [](std::vector<host::UrlResponse> responses) { startGame(std::move(responses)); });
}

// The host is ready (stored data read, fonts loaded): the frame loop starts at once, so that
// loads complete and the canvas is drawn while the second part downloads.
void start() {
    auto& host = *program->host;
    program->runner = std::make_unique<backends::AppRunner>(host);
    auto& runner = *program->runner;
    // Controls lay themselves out once a frame, before rendering (each stage's own queue);
    // modal alerts go above the stage, through the stage's pop-up manager.
    runner.addFrameHook(*program, "controls", [&runner] {
        controls::ValidationQueue::of(*runner.stage()).validateNow();
        controls::ValidationQueue::of(*runner.overlay()).validateNow();
    });

    const auto query = web::WebHost::pageQuery();
    if (query.contains("demo")) {
        program->demo = std::make_unique<game::demos::PlatformDemo>(runner);
    } else if (query.contains("controls-demo")) {
        program->controlsDemo =
            std::make_unique<game::demos::ControlsDemo>(runner.stage(), runner.jugglerPtr());
    } else {
        host.loader().load(SETTINGS_URL, *program, [](host::UrlResponse response) { startEntry(response); });
    }
    host.run(runner);
}

} // namespace

int main() {
    program = new WebProgram();
    std::string error;
    program->host = web::WebHost::create(web::WebHostOptions{}, &error);
    if (!program->host) {
        QM_LOG_ERROR(TAG, "cannot start in this page: " << error);
        return 1;
    }
    program->host->prepare([] { start(); });
    return 0;
}
