#pragma once
// The whole game, headless, against a local backend on loopback: the phone entry class on a
// headless app whose host trusts the development CA, with settings aimed at the server's ports.
// The host's clock is manual; `run` steps frames (and so the clock) until a condition holds.
// As in the program, the game's own faces are registered and the controls validate once a frame.

#include "app/QuillmarkMobile.h"
#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/settings/Settings.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/events/Trackable.h"
#include "tests/support/LocalBackendFixture.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace test_support {

/// One run of the game. Several runs given the same `dataFolder` are the same device.
class OnlineGame : public platform::events::Trackable {
public:
    struct Options {
        std::filesystem::path dataFolder;
        /// Render every frame (screenshots are made on demand either way).
        bool renderEveryFrame = false;
        /// The screen, in native pixels.
        int width = 1500;
        int height = 844;
    };

    /// Null app (the reason in `error()`) when no offscreen GL context can be made.
    OnlineGame(const DevCerts& certs, RunningBackend& backend, const Options& options) {
        platform::backends::headless::HeadlessAppOptions appOptions;
        appOptions.host.width = options.width;
        appOptions.host.height = options.height;
        appOptions.host.caFile = certs.caFile().string();
        appOptions.host.dataFolder = options.dataFolder;
        appOptions.host.appFolder = std::filesystem::path(QM_BINARY_DIR) / "game" / "bin";
        appOptions.renderEveryFrame = options.renderEveryFrame;
        app_ = platform::backends::headless::HeadlessApp::create(appOptions, &error_);
        if (!app_) return;
        if (const auto& fonts = app_->host().fonts()) game::embedded::EmbeddedFiles::registerFaces(*fonts);
        app_->runner().addFrameHook(*this, "controls", [this] {
            platform::controls::ValidationQueue::of(*app_->stage()).validateNow();
            platform::controls::ValidationQueue::of(*app_->overlay()).validateNow();
        });
        platform::Object values = certs.gameSettings();
        const std::string loopback = "https://127.0.0.1:";
        values["backend"]["endpoint"] = backend.backendEndpoint();
        values["analytics"]["endpoint"] = loopback + std::to_string(backend.ports().analytics) + "/events";
        values["social"]["endpoint"] = loopback + std::to_string(backend.ports().content) + "/social/";
        values["content"]["server_url"] = loopback + std::to_string(backend.ports().content) + "/";
        runtime_ = std::make_unique<game::core::bootstrap::Runtime>(
            app_->host(), app_->stage(), app_->overlay(), app_->runner().jugglerPtr());
        scope_ = std::make_unique<game::core::bootstrap::RuntimeScope>(
            *runtime_, game::core::bootstrap::RuntimeScopeOptions{
                           .settings = std::make_shared<game::core::settings::Settings>(
                               values, [](const std::string&) { return std::optional<std::string>(); })});
    }
    OnlineGame(const OnlineGame&) = delete;
    OnlineGame& operator=(const OnlineGame&) = delete;
    ~OnlineGame() override {
        entry_.reset();
        scope_.reset();
        runtime_.reset();
        app_.reset();
    }

    [[nodiscard]] bool ok() const { return app_ != nullptr; }
    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] platform::backends::headless::HeadlessApp& app() { return *app_; }

    /// Makes the entry class: the splash shows and the start-up runs.
    void launch() { entry_ = std::make_unique<game::app::QuillmarkMobile>(*runtime_); }

    /// Steps frames until `done` holds, or `limit` of real time passes; true when it held.
    bool run(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return pollUntil([this] { app_->step(1); }, done, limit);
    }
    /// Steps frames with the clock moved on `ms` each, until `done` holds (back-offs in seconds).
    bool runFast(const std::function<bool()>& done, std::int64_t ms,
                 std::chrono::milliseconds limit = std::chrono::seconds(40)) {
        return pollUntil(
            [this, ms] {
                app_->host().manualClock().advance(ms);
                app_->step(1);
            },
            done, limit);
    }

private:
    std::string error_;
    std::unique_ptr<platform::backends::headless::HeadlessApp> app_;
    std::unique_ptr<game::core::bootstrap::Runtime> runtime_;
    std::unique_ptr<game::core::bootstrap::RuntimeScope> scope_;
    std::unique_ptr<game::app::QuillmarkMobile> entry_;
};

} // namespace test_support
