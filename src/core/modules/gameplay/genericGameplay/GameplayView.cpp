/*
 * Builds the screen of a play from a play area, two bars and a results screen, and renders the
 * set-up, playing and finish records into them. init makes the subviews and layers, renderView
 * then picks the render by the record's state, and the small methods hand a request to one
 * subview, skipping it while that slot is empty. Answers travel the other way as events dispatched
 * on the view, including those passed on from the start and close popups. Once dispose has run,
 * viewDisposed_ keeps init, the renders, the arrows and the close popup from starting anything
 * again.
 */
#include "core/modules/gameplay/genericGameplay/GameplayView.h"

#include "core/bootstrap/Runtime.h"
#include "core/events/ViewEvent.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/popups/GameplayClosePopup.h"
#include "core/modules/gameplay/genericGameplay/popups/GameplayStartPopupView.h"
#include "core/modules/gameplay/genericGameplay/states/StateTypes.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlaySubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayTopSubview.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/localization/LocalizationService.h"
#include "platform/animation/Juggler.h"
#include "platform/animation/TweenOf.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/host/Log.h"

#include <numbers>
#include <sstream>
#include <utility>

namespace game::core::modules::gameplay {

namespace {

constexpr char TAG[] = "gameplay";
// Serves both as the arrow's clearance above its target and as the length of its bob, so the
// lowest point of the movement just reaches the target.
constexpr double ARROW_GAP = 40;
constexpr double ARROW_LEG = 0.4;
constexpr char PENALTY_MESSAGE[] = "Penalty_message";

// Getter and setter pair through which the arrow's tween reads and writes the vertical position.
const platform::animation::Property<platform::display::DisplayObject> Y{
    &platform::display::DisplayObject::y, &platform::display::DisplayObject::setY};

// Uses the stream's default format, which drops trailing zeros: 2.0 becomes "2" and 1.5 stays
// "1.5", where std::to_string would give "2.000000".
std::string decimalText(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The penalty text: the translation with "{0}" standing for the seconds, or a plain English one
// while the translations carry none.
std::string penaltyText(std::string text, int seconds) {
    // An empty text is also what translated() returns without a localization service, so the
    // penalty is announced in that case too.
    if (text.empty()) return "Too many wrong taps! Wait " + std::to_string(seconds) + " seconds";
    // Replaces the first "{0}" only, 3 being its length: "Wait {0} s" with 5 becomes "Wait 5 s". A
    // translation without the placeholder is returned unchanged.
    if (const auto at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, std::to_string(seconds));
    return text;
}

} // namespace

GameplayView::GameplayView(bool isChallenge) : isChallange(isChallenge) {}

GameplayView::~GameplayView() = default;

std::string GameplayView::translated(const std::string& key) const {
    return localizationService ? localizationService->translate(key) : std::string();
}

// The four setters keep the typed pointer, used for calls, and the subViews entry, used by name,
// on the same object. Fill the slots through them, or the two will disagree.
void GameplayView::setPlayArea(std::shared_ptr<GamePlaySubview> subview) {
    playArea_ = std::move(subview);
    subViews[GAMEPLAY] = playArea_;
}
void GameplayView::setTopBar(std::shared_ptr<GamePlayTopSubview> subview) {
    topBar_ = std::move(subview);
    subViews[TOP_BAR] = topBar_;
}
void GameplayView::setBottomBar(std::shared_ptr<GamePlayBottomSubview> subview) {
    bottomBar_ = std::move(subview);
    subViews[BOTTOM_BAR] = bottomBar_;
}
void GameplayView::setBreakDown(std::shared_ptr<BreakDownSubview> subview) {
    breakDown_ = std::move(subview);
    subViews[BREAKDOWN] = breakDown_;
}

void GameplayView::initializeSubviews() {
    setPlayArea(std::make_shared<GamePlaySubview>(this));
    // The two labels are translated here, once, so localizationService must be set before init
    // runs or the bar is made with empty labels.
    setTopBar(std::make_shared<GamePlayTopSubview>(this, translated("SCORE"), translated("TIME")));
    setBottomBar(std::make_shared<GamePlayBottomSubview>(this));
    setBreakDown(std::make_shared<BreakDownSubview>(this));
}

void GameplayView::init() {
    // Filled layers mark a view that is already built, so a repeated call adds nothing twice.
    // dispose empties the layers again, which is why the disposed flag has to be tested as well.
    if (viewDisposed_ || !layers.empty()) return;
    initializeSubviews();
    // Creation order is drawing order: the gameplay layer goes in first and the UI layer lies
    // above it.
    for (const char* name : {LAYER_GAMEPLAY, LAYER_UI}) {
        auto layer = addChild(platform::display::Sprite::create());
        layer->setName(name);
        layers[name] = std::move(layer);
    }
    if (playArea_) layers[LAYER_GAMEPLAY]->addChild(playArea_);
    if (topBar_) layers[LAYER_UI]->addChild(topBar_);
    if (bottomBar_) layers[LAYER_UI]->addChild(bottomBar_);
    // LAYER_BREAKDOWN has the same value as LAYER_UI, so this finds a layer the loop made; a name
    // missing from the loop would yield a null layer here. Being added last puts the results
    // screen above both bars.
    if (breakDown_) layers[LAYER_BREAKDOWN]->addChild(breakDown_);
}

std::shared_ptr<platform::display::Sprite> GameplayView::layer(const std::string& name) const {
    const auto found = layers.find(name);
    return found == layers.end() ? nullptr : found->second;
}

void GameplayView::renderView(const RenderData& data) {
    if (viewDisposed_) return;
    // A record that is not an object, or has no state, gives an empty string, which matches none
    // of the branches and renders nothing.
    const auto state = data.data.is_object() ? data.data.value("state", std::string()) : std::string();
    if (state == StateTypes::SETUP)
        renderSetup(data);
    else if (state == StateTypes::PLAYING)
        renderPlaying(data);
    else if (state == StateTypes::FINISH)
        renderFinish(data);
}

void GameplayView::renderSetup(const RenderData& setUpData) {
    const auto& d = setUpData.data;
    // The record can only switch the flag on; a view constructed for a challenge stays one even
    // when the record lacks the key.
    if (d.value("isChallenge", false)) isChallange = true;
    if (playArea_) playArea_->renderSetup(setUpData);
    if (topBar_) {
        topBar_->soundStatus(d.value("soundMuted", false));
        topBar_->addBoosters(setUpData.boosterViews);
    }
    auto popup = std::make_shared<GameplayStartPopupView>(d.value("alreadyFullScreen", false));
    startPopup = popup;
    // The popup stores the closing listener, so a shared pointer captured there would make the
    // popup keep itself alive. The weak one avoids that cycle.
    const std::weak_ptr<GameplayStartPopupView> weakPopup = popup;
    popup->addEventListener(GameplayEvent::START_GAME, *this, "start", [this] {
        GameplayEvent e(GameplayEvent::START_GAME);
        dispatchEvent(e);
    });
    popup->addEventListener(events::ViewEvent::CLOSE_POPUP, *this, "closed", [this, weakPopup] {
        // The locked pointer holds the popup until the end of this handler, even when startPopup
        // gives up its reference two steps before dispose.
        const auto closed = weakPopup.lock();
        if (!closed) return;
        closed->removeEventListener(GameplayEvent::START_GAME, *this, "start");
        closed->removeEventListener(events::ViewEvent::CLOSE_POPUP, *this, "closed");
        // A later set-up render may have put a newer popup in startPopup; the comparison keeps the
        // closing of the old one from clearing it.
        if (startPopup == closed) startPopup.reset();
        closed->dispose();
    });
    // Sent last, when both listeners are in place, so an answer given during the dispatch is not
    // lost. The payload is cast to the base pointer type that popup events carry; startPopup still
    // holds the popup after the move.
    GameplayEvent show(GameplayEvent::SHOW_START_POPUP, true,
                       std::shared_ptr<platform::display::DisplayObject>(std::move(popup)));
    dispatchEvent(show);
}

void GameplayView::renderPlaying(const RenderData& playingData) {
    if (playArea_) playArea_->renderPlaying(playingData);
    if (topBar_) topBar_->generateTimer(playingData);
}

void GameplayView::renderFinish(const RenderData& data) {
    // The clock is stopped before the results come up, so it does not run on behind them.
    if (topBar_) topBar_->stopTimer();
    if (breakDown_) breakDown_->showResume(data);
}

void GameplayView::showLeaderboard(const platform::Object& data) {
    if (breakDown_) breakDown_->showLeaderboard(data);
}

void GameplayView::setAssetsNamespace(const std::string& chapter, const std::string& level) {
    assetsNamespace = std::string(NS_PREFIX) + "." + chapter + "." + level;
}

void GameplayView::updatePoints(const std::string& pointsToAdd, double totalPoints, double fromX,
                                double fromY) {
    if (topBar_) topBar_->updatePoints(pointsToAdd, totalPoints, fromX, fromY);
}
void GameplayView::showRedLights(int duration) {
    if (playArea_) playArea_->showRedLights(duration);
}
void GameplayView::stopRedLights() {
    if (playArea_) playArea_->stopRedLights();
}
void GameplayView::activateHint(double deactiveTime) {
    if (bottomBar_) bottomBar_->deactivateHintButton(deactiveTime);
    // Sent even when there is no bottom bar, so whoever waits for the hint to be done still hears
    // of it.
    GameplayEvent e(GameplayEvent::HINT_DONE);
    dispatchEvent(e);
}
void GameplayView::updateCombo(int seconds, double comboMultiplier) {
    if (topBar_) topBar_->updateCombo(seconds, decimalText(comboMultiplier));
}
void GameplayView::breakCombo() {
    if (topBar_) topBar_->breakCombo();
}
void GameplayView::stopTimer() {
    if (topBar_) topBar_->stopTimer();
}
void GameplayView::pauseTimer(int duration) {
    if (topBar_) topBar_->pauseTimer(duration);
}
void GameplayView::resetTimer() {
    if (topBar_) topBar_->resetTimer();
    stopRedLights();
}
void GameplayView::activateBoosterHint(const platform::Object& data) {
    if (playArea_) playArea_->activateBoosterHint(data);
}
void GameplayView::fixCombo(int comboMultiplier, bool resetDonut) {
    if (topBar_) topBar_->fixCombo(comboMultiplier, resetDonut);
}
void GameplayView::showPenaltyLayerWithTimer(int penaltySeconds) {
    if (playArea_) playArea_->showPenaltyLayerWithTimer(penaltySeconds);
    // The same number goes into the text and into the balloon's duration, so with 5 the message
    // speaks of 5 seconds and stays for 5.
    showSpeechBuble(penaltyText(translated(PENALTY_MESSAGE), penaltySeconds), penaltySeconds);
}
void GameplayView::showSpeechBuble(const std::string& text, double time) {
    if (bottomBar_) bottomBar_->showSpeechBuble(text, time);
}
void GameplayView::showMultiplier(bool show, int minCombo) {
    if (topBar_) topBar_->showMultiplier(show, minCombo);
}

void GameplayView::placeArrow(double x, double y) {
    // For a target at (300, 200) and an arrow 50 wide and 60 high, the arrow is set at (275, 100).
    // Its lower edge then rests at 160, and the tween to 140 brings that edge down to 200.
    const double w = arrow_->width(), h = arrow_->height();
    arrow_->setX(x - w / 2);
    arrow_->setY(y - h - ARROW_GAP);
    // Added to the view itself rather than to a layer, which puts the arrow above the layers made
    // by init.
    addChild(arrow_);
    const auto* runtime = bootstrap::Runtime::current();
    // Without a runtime there is no juggler, so the arrow is shown but does not move.
    if (!runtime) return;
    // The tween is kept in arrowTween_ because the bobbing goes on until hideTutorialDownArrow
    // stops it.
    arrowTween_ = runtime->juggler().tween(arrow_, ARROW_LEG, {{Y, arrow_->y() + ARROW_GAP}},
                                           {.repeatCount = 0, .reverse = true, .owner = *this});
}

void GameplayView::showTutorialUpArrow(double x, double y) {
    if (viewDisposed_ || !assetsManager) return;
    auto image = assetsManager->getImage(ARROW_TEXTURE);
    // Tested before the current arrow is hidden, so a missing texture leaves an arrow already on
    // show in place.
    if (!image) {
        platform::host::log::error(TAG,
                                   std::string("no tutorial arrow: ") + ARROW_TEXTURE + " is not registered");
        return;
    }
    hideTutorialDownArrow();
    arrow_ = std::move(image);
    arrow_->setRotation(std::numbers::pi);
    placeArrow(x, y);
}

void GameplayView::showTutorialDownArrow(double x, double y,
                                         std::shared_ptr<platform::display::Image> arrowImage) {
    if (viewDisposed_) return;
    // A caller's own image takes precedence and needs no assets manager; the default texture is
    // fetched only when none was passed.
    if (!arrowImage && assetsManager) arrowImage = assetsManager->getImage(ARROW_TEXTURE);
    if (!arrowImage) {
        platform::host::log::error(TAG,
                                   std::string("no tutorial arrow: ") + ARROW_TEXTURE + " is not registered");
        return;
    }
    // One arrow at a time: the old tween and image must go before arrow_ is overwritten, or
    // nothing could stop them later. Passing the image already on show works too, since the
    // parameter holds its own reference.
    hideTutorialDownArrow();
    arrow_ = std::move(arrowImage);
    placeArrow(x, y);
}

void GameplayView::hideTutorialDownArrow() {
    // The tween stops first so that it no longer moves an arrow being taken off the screen.
    if (arrowTween_) arrowTween_->stop();
    arrowTween_.reset();
    if (!arrow_) return;
    // The member is emptied before the removal, so a call that comes back here while the arrow is
    // being removed finds nothing to do.
    const auto arrow = std::move(arrow_);
    arrow_.reset();
    arrow->removeFromParent();
}

void GameplayView::hideMarkSilhouette() {
    if (bottomBar_) bottomBar_->hideMarkSilhouette();
}
void GameplayView::glowTimer(int seconds) {
    if (topBar_) topBar_->glowTimer(seconds);
}
void GameplayView::glowCombo(int seconds) {
    if (topBar_) topBar_->glowCombo(seconds);
}
void GameplayView::antiPenaltyQuenraMessage(const std::string& message, int seconds) {
    if (bottomBar_) bottomBar_->showSpeechBuble(message, seconds);
}
void GameplayView::glowMagnifier(int seconds) {
    if (bottomBar_) bottomBar_->glowMagnifier(seconds);
}
void GameplayView::updateTopBar(const std::string& energy, const std::string& dollars,
                                const std::string& coinsv, const std::string& level,
                                const std::string& nextExp, const std::string& currExp,
                                const std::string& stars) {
    if (breakDown_) breakDown_->updateTopBar(energy, dollars, coinsv, level, nextExp, currExp, stars);
}
void GameplayView::notTouchableBreakDownTopBar() {
    if (breakDown_) breakDown_->notTouchableBreakDownTopBar();
}

void GameplayView::showClosePopUp() {
    if (viewDisposed_) return;
    // The popup is reused, so its CLOSE listener is added once; adding it on each request would
    // send GO_TO_MAP several times for one answer.
    if (!closePopup) {
        closePopup = std::make_shared<GameplayClosePopup>();
        closePopup->addEventListener(GameplayEvent::CLOSE, *this, "close", [this] {
            GameplayEvent e(GameplayEvent::GO_TO_MAP);
            dispatchEvent(e);
        });
    }
    GameplayEvent show(GameplayEvent::SHOW_CLOSE_POPUP, true,
                       std::shared_ptr<platform::display::DisplayObject>(closePopup));
    dispatchEvent(show);
}

void GameplayView::dispose() {
    if (viewDisposed_) return;
    // Set before any release, so that a call arriving during the teardown returns at once instead
    // of repeating it.
    viewDisposed_ = true;
    // Unregistering matches every id that contains the namespace, and an empty one is contained in
    // all of them, so it is skipped when no namespace was set. This must come before
    // assetsNamespace is cleared below.
    if (assetsManager && !assetsNamespace.empty())
        assetsManager->unregister(assetsNamespace, services::AssetsManager::Unregister::AllDependencies);
    for (auto& [name, layer] : layers)
        if (layer) layer->dispose();
    // Subviews standing in a layer are normally released along with it, hence the isDisposed test.
    // The loop is for those that never got into a layer, such as one set without init.
    for (const auto& subview : {std::shared_ptr<platform::display::DisplayObject>(playArea_),
                                std::shared_ptr<platform::display::DisplayObject>(topBar_),
                                std::shared_ptr<platform::display::DisplayObject>(bottomBar_),
                                std::shared_ptr<platform::display::DisplayObject>(breakDown_)})
        if (subview && !subview->isDisposed()) subview->dispose();
    // The arrow is a direct child of the view, so the loops above do not reach it. Its tween has
    // to end before the remaining children are disposed.
    hideTutorialDownArrow();
    layers.clear();
    subViews.clear();
    playArea_.reset();
    topBar_.reset();
    bottomBar_.reset();
    breakDown_.reset();
    assetsNamespace.clear();
    if (closePopup) {
        // The listener captures this view, so it is taken off before the popup is released;
        // another holder of the popup could otherwise still call into the view.
        closePopup->removeEventListener(GameplayEvent::CLOSE, *this, "close");
        closePopup->dispose();
        closePopup.reset();
    }
    startPopup.reset();
    // Clears whatever else was added straight to the view, after the members that pointed at
    // children have been reset, and leaves the base class to finish.
    removeChildren(platform::display::Removal::Dispose);
    GenericView::dispose();
}

} // namespace game::core::modules::gameplay
