/*
 * Links the hosting page to the game's start-up. Progress reports pass straight to the page's
 * script; completion registers the two splash listeners on the overlay and then starts the display
 * list. Events sent on that overlay later hide the page's splash or empty the overlay layer.
 */
#include "app/Quillmark.h"

#include "app/Game.h"
#include "platform/display/Stage.h"
#include "platform/host/Host.h"

#include <utility>

namespace game::app {

Quillmark::Quillmark(core::bootstrap::Runtime& runtime, RootFactory makeRoot)
    : runtime_(runtime), makeRoot_(std::move(makeRoot)) {
    if (!makeRoot_) makeRoot_ = [] { return Game::create(); };
}

Quillmark::~Quillmark() {
    if (const auto& overlay = runtime_.overlay()) {
        overlay->removeEventListener(HIDE_SPLASH_EVENT, this, &Quillmark::hideSplash);
        overlay->removeEventListener(HIDE_SPLASH_EVENT_FROM_TUTORIAL, this,
                                     &Quillmark::clearOverlayForTheFirstLevel);
    }
}

void Quillmark::onDownloadProgress(std::uint64_t bytesLoaded, std::uint64_t bytesTotal) {
    // A report made while the bridge is unavailable is dropped, not queued.
    auto& bridge = runtime_.host().bridge();
    if (bridge.isAvailable())
        bridge.call(UPDATE_LOADING_PROGRESS, {platform::Object(bytesLoaded), platform::Object(bytesTotal)});
}

void Quillmark::onDownloadComplete() {
    if (started_) return;
    // Set before the start, so a repeated call cannot add the listeners or start the display list
    // twice, even during startDisplayList.
    started_ = true;
    core::bootstrap::DisplayListOptions options;
    options.viewport = {0, 0, double(runtime_.nativeWidth()), double(runtime_.nativeHeight())};
    options.renderMode = "auto";
    options.profile = "baselineExtended";
    // Both listeners go in before the display list starts, so an event sent during the start is
    // not missed.
    runtime_.overlay()->addEventListener(HIDE_SPLASH_EVENT, this, &Quillmark::hideSplash);
    runtime_.overlay()->addEventListener(HIDE_SPLASH_EVENT_FROM_TUTORIAL, this,
                                         &Quillmark::clearOverlayForTheFirstLevel);
    runtime_.startDisplayList(options, makeRoot_);
}

void Quillmark::hideSplash() {
    // The listener goes even when the bridge is unavailable; the page call is then not retried.
    runtime_.overlay()->removeEventListener(HIDE_SPLASH_EVENT, this, &Quillmark::hideSplash);
    auto& bridge = runtime_.host().bridge();
    if (bridge.isAvailable()) bridge.call(HIDE_SPLASH_FUNCTION);
}

void Quillmark::clearOverlayForTheFirstLevel() {
    const auto& overlay = runtime_.overlay();
    overlay->removeEventListener(HIDE_SPLASH_EVENT_FROM_TUTORIAL, this,
                                 &Quillmark::clearOverlayForTheFirstLevel);
    overlay->removeChildren();
}

} // namespace game::app
