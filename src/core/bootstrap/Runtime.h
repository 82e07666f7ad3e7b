#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Geometry.h"
#include "platform/display/Stage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::host {
class Host;
}
namespace platform::animation {
class Juggler;
}
namespace platform::sdk {
class SocialSdk;
}

namespace game::core::bootstrap {

/// How the GPU display list is started: the entry classes' settings.
///
/// Only the viewport changes anything here: touches are always multi-touch, and every texture
/// keeps its pixels so that a lost GPU context is rebuilt without help. The other settings are
/// kept so that the start can be checked and logged.
struct DisplayListOptions {
    /// The area of the screen, in native pixels, the stage is shown in.
    platform::display::Rectangle viewport;
    bool multitouch = false;
    bool handleLostContext = false;
    std::string renderMode = "auto";
    std::string profile = "auto";
};

/// The machine as the game sees it: the runtime host, the GPU display list's stage (the design
/// space), the overlay layer drawn above it in native pixels (the "native stage" that the
/// splash, the loading circles and the "No internet" screen live on, and on which the
/// "Hide_splash_event" events are sent) and the juggler that advances every frame.
///
/// The executable (or a test) makes one and installs it with a `RuntimeScope` before the entry
/// class is made; services that the container creates without arguments reach the machine
/// through `current()`. Nothing here owns the host: it outlives the runtime.
class Runtime {
public:
    /// `host` is a borrowed reference: it must outlive the runtime.
    Runtime(platform::host::Host& host, std::shared_ptr<platform::display::Stage> stage,
            std::shared_ptr<platform::display::Stage> overlay,
            std::shared_ptr<platform::animation::Juggler> juggler);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    [[nodiscard]] platform::host::Host& host() const { return host_; }
    [[nodiscard]] const std::shared_ptr<platform::display::Stage>& stage() const { return stage_; }
    [[nodiscard]] const std::shared_ptr<platform::display::Stage>& overlay() const { return overlay_; }
    [[nodiscard]] platform::animation::Juggler& juggler() const { return *juggler_; }
    [[nodiscard]] const std::shared_ptr<platform::animation::Juggler>& jugglerPtr() const { return juggler_; }

    /// The screen's full size in native pixels (the window's drawable, the headless frame).
    [[nodiscard]] int nativeWidth() const;
    [[nodiscard]] int nativeHeight() const;

    /// Starts the GPU display list: sets the stage's viewport, makes the root with `makeRoot` and
    /// adds it to the stage, so the root hears ADDED_TO_STAGE (and does its start-up) inside this
    /// call. A second start is refused (logged) and returns the first root; a null root is
    /// logged and nothing is added.
    std::shared_ptr<platform::display::DisplayObjectContainer> startDisplayList(
        const DisplayListOptions& options,
        const std::function<std::shared_ptr<platform::display::DisplayObjectContainer>()>& makeRoot);
    /// What the display list was started with; none before the start.
    [[nodiscard]] const std::optional<DisplayListOptions>& displayListOptions() const { return options_; }
    /// The root made by `startDisplayList`; null before.
    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObjectContainer>& root() const {
        return root_;
    }

    /// Makes the social SDK of this machine (the browser build's page has its own) for the social
    /// network at `endpoint` and its energy object; unset, the social service makes its HTTPS
    /// client of the social network.
    using SocialSdkFactory = std::function<std::shared_ptr<platform::sdk::SocialSdk>(
        const std::string& endpoint, const std::string& energyObjectId)>;
    void setSocialSdkFactory(SocialSdkFactory factory) { socialSdkFactory_ = std::move(factory); }
    [[nodiscard]] const SocialSdkFactory& socialSdkFactory() const { return socialSdkFactory_; }

    /// The runtime installed now (by a `RuntimeScope`); null when none is.
    [[nodiscard]] static Runtime* current();

private:
    friend class RuntimeScope;
    /// Makes `runtime` (may be null) current; answers the one before.
    static Runtime* makeCurrent(Runtime* runtime);

    platform::host::Host& host_;
    std::shared_ptr<platform::display::Stage> stage_;
    std::shared_ptr<platform::display::Stage> overlay_;
    std::shared_ptr<platform::animation::Juggler> juggler_;
    std::optional<DisplayListOptions> options_;
    std::shared_ptr<platform::display::DisplayObjectContainer> root_;
    SocialSdkFactory socialSdkFactory_;
};

} // namespace game::core::bootstrap
