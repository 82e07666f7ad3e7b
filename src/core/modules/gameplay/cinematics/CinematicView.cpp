/*
 * Shows a timeline movie on the overlay layer and tidies up once it ends, is stopped or is
 * disposed. The flag showing_ gates the path: renderView raises it, and both the movie's own end
 * event and an outside cleanCinematic act only while it is up. Both lead to takeMovieAway, which
 * undoes what renderView did to the overlay, the juggler and the frame rate. cleanCinematic then
 * announces the end, while dispose uses the same clean-up silently.
 */
#include "core/modules/gameplay/cinematics/CinematicView.h"

#include "core/bootstrap/Runtime.h"
#include "core/services/display/Display.h"
#include "platform/animation/Juggler.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/movie/TimelineMovie.h"

#include <utility>

namespace game::core::modules::gameplay {

namespace {
constexpr double DESIGN_WIDTH = services::Display::ASSETS_STAGE_WIDTH;
constexpr double DESIGN_HEIGHT = services::Display::ASSETS_STAGE_HEIGHT;
constexpr char ENDED_TAG[] = "cinematicView.ended";
} // namespace

CinematicView::CinematicView(std::shared_ptr<platform::movie::TimelineMovie> movie)
    : movie_(std::move(movie)) {
    setName("CinematicView");
    if (movie_)
        movie_->addEventListener(platform::movie::TimelineMovie::MOVIE_ENDED, *this, ENDED_TAG,
                                 [this] { onMovieEnded(); });
}

CinematicView::~CinematicView() {
    // A view dropped while it shows must not leave the movie running on the juggler.
    if (showing_ && movie_)
        if (auto* runtime = bootstrap::Runtime::current()) runtime->juggler().remove(movie_.get());
}

bool CinematicView::isSmallTablet(const std::string& osText) {
    return osText.find("iPad2") != std::string::npos;
}

void CinematicView::renderView() {
    renderView(RenderOptions{});
}

void CinematicView::renderView(const RenderOptions& options) {
    if (showing_ || !movie_) return;
    auto* runtime = bootstrap::Runtime::current();
    if (!runtime || !runtime->overlay()) {
        platform::host::log::warn("cinematics", "no overlay layer: the movie is not shown");
        return;
    }
    // Raised before the movie is touched: gotoAndPlay below can make the movie announce its end at
    // once, and onMovieEnded ignores that event while the flag is down.
    showing_ = true;
    if (options.closable) {
        veil_ = platform::display::Quad::create(DESIGN_WIDTH, DESIGN_HEIGHT, 0x000000);
        veil_->setAlpha(VEIL_ALPHA);
        addChild(veil_);
    }
    // The design space as the display list shows it: centred across the stage, its full height.
    const auto& stage = *runtime->stage();
    const auto origin = stage.stageToNative({(stage.stageWidth() - DESIGN_WIDTH) / 2, 0});
    const double scale = stage.stageHeight() > 0 ? stage.viewport().height / stage.stageHeight() : 1;
    const double movieScale =
        isSmallTablet(runtime->host().device().osText) ? scale * SMALL_TABLET_SCALE : scale;
    // Half of the size lost to the smaller scale goes on each side. With scale 1 and movieScale
    // 0.95 the shift is 1500 * 0.05 / 2 = 37.5 across and 844 * 0.05 / 2 = 21.1 down; with equal
    // scales it is 0.
    movie_->setPosition(origin.x + DESIGN_WIDTH * (scale - movieScale) / 2,
                        origin.y + DESIGN_HEIGHT * (scale - movieScale) / 2);
    movie_->setScale(movieScale);
    runtime->host().setFrameRate(CINEMATIC_FRAME_RATE);
    runtime->overlay()->addChild(movie_);
    movie_->gotoAndPlay(1);
    // The frame-1 scripts may have ended the showing already.
    if (showing_) runtime->juggler().add(movie_);
}

void CinematicView::onMovieEnded() {
    if (showing_) cleanCinematic();
}

void CinematicView::takeMovieAway() {
    showing_ = false;
    if (veil_) {
        veil_->removeFromParent();
        veil_.reset();
    }
    if (!movie_) return;
    movie_->stop();
    movie_->removeFromParent(); // nothing happens when the overlay was cleared already
    movie_->removeEventListener(platform::movie::TimelineMovie::MOVIE_ENDED, *this, ENDED_TAG);
    if (auto* runtime = bootstrap::Runtime::current()) {
        runtime->juggler().remove(movie_.get());
        runtime->host().setFrameRate(NORMAL_FRAME_RATE);
    }
}

void CinematicView::cleanCinematic() {
    if (!showing_) return;
    // The clean-up comes before the event, so a listener that answers with cleanCinematic or
    // dispose finds the showing over and causes no second event.
    takeMovieAway();
    CinematicEvent end(CINEMATIC_END, true);
    dispatchEvent(end);
}

void CinematicView::dispose() {
    if (showing_) takeMovieAway();
    // Covers a view that was never shown, whose listener from the constructor is still on the
    // movie.
    if (movie_) movie_->removeEventListener(platform::movie::TimelineMovie::MOVIE_ENDED, *this, ENDED_TAG);
    movie_.reset();
    GenericView::dispose();
}

} // namespace game::core::modules::gameplay
