/*
 * Shows a loading movie only when the wait outlasts a short delay. Control passes through two
 * juggler calls: the first ends the wait and builds the movie, the second, queued with zero delay,
 * puts it on the display. Both callbacks test the same stopped flag, so a stop between the steps
 * ends the chain. A failure on the way logs a warning and leaves the view pointer null.
 */
#include "core/modules/loadingAnimation/LoadingAnimationManager.h"

#include "core/bootstrap/Runtime.h"
#include "core/modules/gameplay/cinematics/CinematicView.h"
#include "core/services/assets/EmbeddedAssets.h"
#include "core/services/display/Display.h"
#include "platform/animation/DelayedCall.h"
#include "platform/animation/Juggler.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/movie/MoviePackage.h"
#include "platform/movie/TimelineMovie.h"

#include <cstdint>
#include <span>

namespace game::core::modules::loadingAnimation {

namespace {
constexpr char TAG[] = "loadingAnimation";
}

LoadingAnimationManager::LoadingAnimationManager() {
    if (auto* runtime = bootstrap::Runtime::current())
        delay_ = runtime->juggler().delayedCall([this] { onDelayEnded(); }, DELAY_SECONDS, *this);
    else
        platform::host::log::warn(TAG, "no runtime: the loading animation never shows");
}

// Both callbacks capture this, so a call still pending has to be cancelled before the object goes
// away.
LoadingAnimationManager::~LoadingAnimationManager() {
    if (delay_) delay_->cancel();
    if (arrival_) arrival_->cancel();
}

std::shared_ptr<platform::movie::TimelineMovie> LoadingAnimationManager::makeMovie() {
    auto* runtime = bootstrap::Runtime::current();
    auto assets = services::EmbeddedAssets::movieClass();
    // A null file also covers the case where the asset class itself is absent.
    const auto* file = assets ? assets->constant(services::EmbeddedAssets::Loading_Quenra) : nullptr;
    if (!runtime || !file) {
        platform::host::log::warn(TAG, "the build carries no loading movie; nothing is shown");
        return nullptr;
    }
    auto package =
        platform::movie::MoviePackage::loadFromMemory(std::span<const std::uint8_t>(file->bytes()));
    if (!package) {
        platform::host::log::warn(TAG, "the loading movie does not read: " + package.error());
        return nullptr;
    }
    auto main = package->mainClass();
    if (!main) {
        platform::host::log::warn(TAG, "the loading movie has no timeline");
        return nullptr;
    }
    platform::movie::MovieContext context;
    context.decoder = &runtime->host().images();
    auto movie = platform::movie::TimelineMovie::create(main, std::move(context));
    if (!movie) {
        platform::host::log::warn(TAG, "the loading movie cannot be built: " + movie.error());
        return nullptr;
    }
    return *movie;
}

void LoadingAnimationManager::onDelayEnded() {
    // This call has run, so dropping it leaves stop() only the arrival to cancel.
    delay_.reset();
    if (stopped_) return;
    auto movie = makeMovie();
    if (!movie) return;
    // The movie arrives on the next frame, as a loaded one would.
    auto* runtime = bootstrap::Runtime::current();
    // makeMovie returns a movie only when a runtime exists, so the pointer needs no check here.
    // The lambda's shared pointer keeps the movie alive until the call runs.
    arrival_ = runtime->juggler().delayedCall([this, movie] { onMovieLoaded(movie); }, 0, *this);
}

void LoadingAnimationManager::onMovieLoaded(const std::shared_ptr<platform::movie::TimelineMovie>& movie) {
    arrival_.reset();
    if (stopped_) return;
    auto display = getServiceAs<services::Display>("display");
    if (!display || !display->getDisplayContainer()) {
        platform::host::log::warn(TAG, "no display to show the loading movie on");
        return;
    }
    // From here on stop() has a view to clean; before this point it can only cancel pending calls.
    animationView_ = std::make_shared<gameplay::CinematicView>(movie);
    animationView_->renderView({.closable = true});
    display->show(animationView_);
}

void LoadingAnimationManager::stop() {
    if (stopped_) return;
    stopped_ = true;
    if (delay_) {
        delay_->cancel();
        delay_.reset();
    }
    if (arrival_) {
        arrival_->cancel();
        arrival_.reset();
    }
    if (animationView_) animationView_->cleanCinematic();
}

void LoadingAnimationManager::dispose() {
    // Must come before the reset, because stop() reaches the cinematic through animationView_.
    stop();
    animationView_.reset();
    controller::Controller::dispose();
}

} // namespace game::core::modules::loadingAnimation
