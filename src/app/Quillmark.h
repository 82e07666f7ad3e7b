#pragma once

#include "core/bootstrap/Runtime.h"
#include "platform/events/Trackable.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace game::app {

/// The entry of the browser build, for the social network's canvas page. The hosting page
/// shows its own splash and progress bar; this class reports the program's download to it and,
/// once the download is complete, starts the GPU display list with the root `Game`.
///
/// Page functions, through the page script bridge and only while it is available:
/// "updateLoadingProgress" (bytes loaded, bytes total) for each progress report, and the page's
/// splash-hiding function `HIDE_SPLASH_FUNCTION` (no arguments) once, at the first
/// "Hide_splash_event" on the overlay layer (the listener then goes). At the tutorial's hide event
/// ("Hide_splash_event_from_tutorial", when the first level starts) it calls no page function but
/// clears the overlay layer, as the phone entry does, so that the pre-menu's loading circle does
/// not stay over the level.
///
/// Movies from the content hosts are granted nothing: no downloaded movie carries code the
/// program would run.
class Quillmark : public platform::events::Trackable {
public:
    static constexpr char HIDE_SPLASH_EVENT[] = "Hide_splash_event";
    static constexpr char HIDE_SPLASH_EVENT_FROM_TUTORIAL[] = "Hide_splash_event_from_tutorial";
    static constexpr char UPDATE_LOADING_PROGRESS[] = "updateLoadingProgress";
    /// The name of the page's splash-hiding function (part of the page contract).
    static constexpr char HIDE_SPLASH_FUNCTION[] = "hideSplash";

    using RootFactory = std::function<std::shared_ptr<platform::display::DisplayObjectContainer>()>;

    /// Waits for the download (the first of the two frames). `runtime` must be current and
    /// outlive this object; `makeRoot` makes the root (by default a `Game`).
    explicit Quillmark(core::bootstrap::Runtime& runtime, RootFactory makeRoot = {});
    ~Quillmark() override;
    Quillmark(const Quillmark&) = delete;
    Quillmark& operator=(const Quillmark&) = delete;

    /// A progress report of the program's own download.
    void onDownloadProgress(std::uint64_t bytesLoaded, std::uint64_t bytesTotal);
    /// The download is complete: starts the display list (once; later calls do nothing).
    void onDownloadComplete();
    [[nodiscard]] bool isStarted() const { return started_; }

private:
    void hideSplash();
    void clearOverlayForTheFirstLevel();

    core::bootstrap::Runtime& runtime_;
    RootFactory makeRoot_;
    bool started_ = false;
};

} // namespace game::app
