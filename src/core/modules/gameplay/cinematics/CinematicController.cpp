/*
 * Plays one cinematic movie and announces its end with a single event, whether it ran through or
 * could not be shown. Construction asks for the translated texts; their arrival hands them to the
 * movie and puts a view on the display. From there the view's end event, or a per-frame watch that
 * catches a movie stuck on its last frame, leads to the common ending, which releases the view and
 * movie before telling listeners. Failures are logged, reported and steered into that same ending.
 * Disposal is the silent way out: it releases the same things but sends no end event.
 */
#include "core/modules/gameplay/cinematics/CinematicController.h"

#include "core/bootstrap/Runtime.h"
#include "core/modules/gameplay/cinematics/CinematicEvent.h"
#include "core/modules/gameplay/cinematics/CinematicView.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/display/Display.h"
#include "core/services/localization/LocalizationService.h"
#include "platform/animation/DelayedCall.h"
#include "platform/animation/Juggler.h"
#include "platform/host/Log.h"
#include "platform/movie/TimelineMovie.h"

#include <utility>

namespace game::core::modules::gameplay {

namespace {
constexpr char TAG[] = "cinematics";
// Adding and removing the view's listener must use this same tag.
constexpr char VIEW_END_TAG[] = "cinematicController.viewEnded";
// Frames a movie may stand on its last frame without announcing its end (a second at the
// cinematic frame rate).
constexpr int STANDING_FRAMES = CinematicView::CINEMATIC_FRAME_RATE;
} // namespace

CinematicController::CinematicController(std::shared_ptr<platform::movie::TimelineMovie> mc,
                                         std::string chapter, std::string level, std::string cinematicType)
    : CinematicController(std::move(mc), std::move(chapter), std::move(level), std::move(cinematicType),
                          Options{}) {}

CinematicController::CinematicController(std::shared_ptr<platform::movie::TimelineMovie> mc,
                                         std::string chapter, std::string level, std::string cinematicType,
                                         Options options)
    : mc_(std::move(mc)), chapter_(std::move(chapter)), level_(std::move(level)),
      cinematicType_(std::move(cinematicType)), options_(options) {
    // Without a movie no texts are requested; failed() schedules the end event instead.
    if (!mc_) {
        failed("no movie");
        return;
    }
    auto localization = getServiceAs<services::LocalizationService>("localization");
    if (!localization) {
        platform::host::log::warn(TAG, "no localization service: the cinematic shows its own texts");
        onTexts(std::nullopt);
        return;
    }
    // The answer may come inside this call (no loader) or any frame later.
    localization->getCinematicTranslation(
        chapter_, level_, cinematicType_,
        [this, owner = platform::events::Owner(*this)](const std::optional<std::string>& text) {
            // The answer can outlive the controller, so the owner is checked before anything is
            // reached through `this`.
            if (!owner.expired()) onTexts(text);
        });
}

// Both frame calls capture `this`, so they must be cancelled before the object goes.
CinematicController::~CinematicController() {
    stopWatching();
    if (pendingEnd_) pendingEnd_->cancel();
}

// The view_ test keeps a second answer from starting a second showing. The texts are set before
// show(), so the movie has them when it is first rendered.
void CinematicController::onTexts(const std::optional<std::string>& text) {
    if (disposed_ || ended_ || view_ || !mc_) return;
    mc_->setProperty("textos", text ? platform::Object(*text) : platform::Object());
    show();
}

void CinematicController::show() {
    auto display = getServiceAs<services::Display>("display");
    if (!display || !display->getDisplayContainer()) {
        failed("no display to show it on");
        return;
    }
    if (!mc_->script()) {
        failed("the movie has no script to play it");
        return;
    }
    view_ = std::make_shared<CinematicView>(mc_);
    // Listening starts before the view is shown and rendered, because the end may already come
    // inside renderView().
    view_->addEventListener(CinematicView::CINEMATIC_END, *this, VIEW_END_TAG, [this] { onViewEnded(); });
    if (options_.cleanBgView)
        display->cleanAndShow(view_);
    else
        display->show(view_);
    view_->renderView();
    // In that case finish() has reset view_, and the isShowing() call below would go through a
    // null pointer.
    if (ended_) return; // it ended on its first frame
    if (!view_->isShowing()) {
        display->remove(view_);
        // The listener goes before dispose(), so an end sent while the view is torn down cannot
        // reach onViewEnded(). With view_ cleared, failed() takes its delayed path.
        view_->removeEventListener(CinematicView::CINEMATIC_END, *this, VIEW_END_TAG);
        view_->dispose();
        view_.reset();
        failed("the movie cannot be shown");
        return;
    }
    watchMovie();
}

// Without a runtime there is no watch, and the showing then relies on the movie's own end.
void CinematicController::watchMovie() {
    auto* runtime = bootstrap::Runtime::current();
    if (!runtime) return;
    watch_ = runtime->juggler().everyFrame(
        [this, standing = 0]() mutable {
            if (disposed_ || ended_ || !view_ || !mc_) return;
            // A movie paused on an earlier frame does not count as stuck. The standing frames must
            // be consecutive: a single playing frame puts the count back to 0.
            const bool still = !mc_->isPlaying() && mc_->currentFrame() >= mc_->totalFrames();
            standing = still ? standing + 1 : 0;
            if (standing < STANDING_FRAMES) return;
            // Stopped before reporting, so the same standstill is not reported again on the next
            // frame.
            stopWatching();
            // Reported and then ended like any other showing.
            failed("the movie stopped on its last frame without ending");
        },
        *this);
}

void CinematicController::stopWatching() {
    if (watch_) watch_->cancel();
    watch_.reset();
}

void CinematicController::onViewEnded() {
    if (disposed_) return;
    finish();
}

// Only the first failure counts; once ended_ is set, later ones return at once. A view on show is
// ended through its own event, which leads to finish(). Otherwise, as with a null movie, ended_
// blocks any further showing and a delayed call runs finish().
void CinematicController::failed(const std::string& why) {
    if (disposed_ || ended_) return;
    const std::string message =
        "Cinematic " + cinematicType_ + " of level " + chapter_ + "_" + level_ + " not played: " + why;
    platform::host::log::warn(TAG, message);
    services::Analytics::sendAnalyticsEvent(services::Analytics::EVENT_TYPE_ERROR, message,
                                            services::Analytics::SEVERITY_WARNING);
    if (view_) {
        // A view on show ends as any showing does (its end finishes the controller).
        if (view_->isShowing()) {
            view_->cleanCinematic();
            return;
        }
    }
    // The caller may still be setting up its listener: the end follows on the next frame.
    ended_ = true;
    auto* runtime = bootstrap::Runtime::current();
    if (!runtime) {
        platform::host::log::warn(TAG, "no frame loop: the cinematic's end cannot be announced");
        return;
    }
    pendingEnd_ = runtime->juggler().delayedCall(
        [this] {
            // Dropped before finish(), so a listener that disposes the controller finds no pending
            // call to cancel.
            pendingEnd_.reset();
            if (!disposed_) finish();
        },
        0, *this);
}

// Guarded by finished_ rather than ended_, because failed() sets ended_ before its delayed call
// gets here. The flag is set before the event goes out, so a re-entrant call returns at once.
void CinematicController::finish() {
    if (finished_) return;
    finished_ = true;
    ended_ = true;
    stopWatching();
    if (view_) {
        view_->removeEventListener(CinematicView::CINEMATIC_END, *this, VIEW_END_TAG);
        if (auto display = getServiceAs<services::Display>("display")) display->remove(view_);
        view_->dispose();
        view_.reset();
    }
    mc_.reset();
    // Sent last, with view and movie already released: a listener may call dispose() from its
    // handler, and this method touches no member afterwards.
    CinematicEvent end(CinematicEvent::CINEMATIC_END);
    dispatchEvent(end);
}

// Setting disposed_ first turns late text answers and frame calls into no-ops. The view's listener
// is removed before the view is disposed, so no end event is passed on to this controller's
// listeners.
void CinematicController::dispose() {
    if (disposed_) return;
    disposed_ = true;
    stopWatching();
    if (pendingEnd_) {
        pendingEnd_->cancel();
        pendingEnd_.reset();
    }
    if (view_) {
        view_->removeEventListener(CinematicView::CINEMATIC_END, *this, VIEW_END_TAG);
        if (auto display = getServiceAs<services::Display>("display")) display->remove(view_);
        view_->dispose(); // the movie goes without an end
        view_.reset();
    }
    mc_.reset();
    controller::Controller::dispose();
}

} // namespace game::core::modules::gameplay
