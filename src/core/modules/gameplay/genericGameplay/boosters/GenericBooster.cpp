/*
 * Takes a booster card from a tap on its icon to its effect. A finished tap goes to `use`, which
 * asks the backend to consume the card the first time and goes straight to `applyUse` later. The
 * answer greys the icon out, leaves the card for another try, or marks it consumed and carries on
 * to `applyUse`, which runs the subclass's `execute`, announces the use and counts it down. The
 * disposed, deactivated and waiting flags gate this path, and delayed callbacks check a lifetime
 * token before they touch the booster.
 */
#include "core/modules/gameplay/genericGameplay/boosters/GenericBooster.h"

#include "core/bootstrap/Runtime.h"
#include "core/modules/cardsInventory/CardView.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/states/FinishState.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/backend/Backend.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/player/Player.h"
#include "core/services/sound/Sound.h"
#include "platform/animation/DelayedCall.h"
#include "platform/animation/Juggler.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TouchEvent.h"
#include "platform/host/Log.h"
#include "theme/components/Badge.h"

#include <algorithm>
#include <utility>

namespace game::core::modules::gameplay {

namespace {

constexpr char TAG[] = "boosters";

// A whole positive number of `params` at `key`, or `fallback`.
int wholeParam(const platform::Object& params, const char* key, int fallback) {
    if (!params.is_object() || !params.contains(key) || !params[key].is_number()) return fallback;
    const double value = params[key].get<double>();
    // The negated comparison also sends NaN to `fallback`, and the upper bound keeps the
    // conversion to int in range. A fraction is cut off: 2.7 gives 2, while 0.5 is below 1 and
    // falls back.
    if (!(value >= 1) || value > 1e6) return fallback;
    return int(value);
}

} // namespace

GenericBooster::GenericBooster(GameplayController& controller, std::string shortCode,
                               const platform::Object& params)
    : myController(&controller), shortCode(std::move(shortCode)) {
    boosterUses = wholeParam(params, "numUses", 1);
    boosterTiming = wholeParam(params, "time", 0);
    boosterMultiplier = wholeParam(params, "multiplier", 0);
    showUses = boosterUses > 1;
    consumedBoosterInBackEnd = false;
}

GenericBooster::~GenericBooster() {
    // Silences the thumbnail, the backend's answer and the timed end before the members go.
    endLifetime();
    if (delayDC) delayDC->cancel();
}

std::shared_ptr<platform::display::DisplayObject> GenericBooster::getView() const {
    return view;
}

void GenericBooster::generateView() {
    view = platform::display::Sprite::create();
    view->setName(shortCode);
    setBoosterImages();
    // A single-use card still gets a badge when its effect has a length. The badge is added after
    // the thumbnail, so it draws over it.
    if (showUses || boosterTiming != 0) {
        createBadge();
        if (uses) {
            uses->setScale(BADGE_SCALE);
            view->addChild(uses);
            uses->addEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, "badge",
                                   [this] { placeBadge(); });
            placeBadge();
        }
    }
    view->addEventListener(platform::display::EventType::TOUCH, *this, "use",
                           [this](platform::display::TouchEvent& e) { onTouch(e); });
}

// Leaves `boosterImage` null when there is no placeholder; `placeBadge` and `deactivateBooster`
// allow for that until the thumbnail arrives.
void GenericBooster::setBoosterImages() {
    if (auto placeholder = cardsInventory::CardView::getDefaultThumbForCard()) {
        placeholder->setScale(THUMB_SCALE);
        view->addChild(placeholder);
        boosterImage = std::move(placeholder);
    }
    const auto life = lifetime();
    cardsInventory::CardView::getThumbForCard(
        shortCode, [this, life](const std::shared_ptr<platform::display::Image>& thumb) {
            // The token comes first: once the booster is destroyed, even reading `disposed_` would
            // touch freed memory. A null thumbnail leaves the placeholder in place.
            if (life.expired() || disposed_ || !thumb || !view) return;
            const auto old = boosterImage;
            // The thumbnail takes over the placeholder's depth, or the bottom when there was none,
            // so the badge stays on top.
            const int depth = old && old->parent() == view.get() ? view->getChildIndex(old) : 0;
            thumb->setScale(THUMB_SCALE);
            view->addChildAt(thumb, depth);
            boosterImage = thumb;
            if (old) old->removeFromParent(platform::display::Removal::Dispose);
            // The new picture may differ in size from the placeholder, and the badge's position is
            // derived from that size.
            placeBadge();
        });
}

void GenericBooster::createBadge() {
    uses = std::make_shared<theme::components::Badge>(boosterUses);
}

void GenericBooster::placeBadge() {
    if (!uses || !view || !boosterImage) return;
    // Centred on the picture: at x 0, a picture 100 wide and a badge 30 wide give 35. Vertically
    // 70% of the badge overlaps: a height of 100 and a badge of 40 give y = 72, so 28 units lie on
    // the picture and 12 below it.
    uses->setX(std::round(boosterImage->x() + (boosterImage->width() - uses->width()) / 2));
    // Its lower part below the thumbnail's bottom edge, most of it on the picture.
    uses->setY(std::round(boosterImage->y() + boosterImage->height() - uses->height() * 0.7));
}

void GenericBooster::deactivateBooster() {
    // Set before the view check, so `use` refuses further uses even when there is no icon to grey
    // out.
    deactivated_ = true;
    if (!view) return;
    auto grey = std::make_shared<platform::display::ColorMatrixFilter>();
    grey->tint(DEACTIVATED_TINT);
    if (boosterImage) {
        boosterImage->setFilter(grey);
        boosterImage->setAlpha(DEACTIVATED_ALPHA);
    }
    view->setTouchable(false);
    view->removeEventListener(platform::display::EventType::TOUCH, *this, "use");
}

void GenericBooster::onTouch(platform::display::TouchEvent& e) {
    if (!view || !e.getTouch(view.get(), platform::display::TouchPhase::Ended)) return;
    use();
}

void GenericBooster::use() {
    // `waitingForServer_` keeps a second tap from sending another consume request while the first
    // is unanswered.
    if (disposed_ || deactivated_ || waitingForServer_ || boosterUses <= 0) return;
    // The card is the server's: its first use waits for the server to take it.
    if (!usedOnes && !consumedBoosterInBackEnd) {
        askServer();
        return;
    }
    applyUse();
}

void GenericBooster::askServer() {
    const auto backend = myController->getServiceAs<services::Backend>("backend");
    // Without a backend the use is dropped with no state changed, so a later tap tries again.
    if (!backend) {
        platform::host::log::warn(TAG, "no backend to consume the card " + shortCode +
                                           ": the booster is not used");
        return;
    }
    // Raised before the request goes out; an answer delivered inside the call would otherwise be
    // followed by a flag that nothing clears.
    waitingForServer_ = true;
    const auto life = lifetime();
    backend->consumeVirtualGood(shortCode, [this, life](const platform::Object& reply) {
        if (life.expired() || disposed_) return;
        onServerAnswer(reply);
    });
}

void GenericBooster::onServerAnswer(const platform::Object& reply) {
    // Cleared ahead of every branch, so a lost connection leaves the icon ready for another tap.
    waitingForServer_ = false;
    // A reply that is not an object becomes the text error "no reply". Being no object, it cannot
    // carry "connection" and is handled as a refusal. A missing or null "error" means the card was
    // accepted.
    const platform::Object error =
        reply.is_object() ? reply.value("error", platform::Object()) : platform::Object("no reply");
    if (!error.is_null()) {
        // A lost connection is no refusal: the card may be tried again.
        if (error.is_object() && error.contains("connection")) {
            platform::host::log::warn(TAG,
                                      "the card " + shortCode + " could not be consumed (no connection)");
            return;
        }
        platform::host::log::warn(TAG, "the server refused the card " + shortCode + ": " + error.dump() +
                                           "; the booster is not used and the card is kept");
        services::Analytics::sendAnalyticsEvent("error", "Booster refused by the server: " + shortCode,
                                                "warning");
        deactivateBooster();
        return;
    }
    // From here on `use` skips the backend, so the remaining uses of a card with several take
    // effect at once.
    consumedBoosterInBackEnd = true;
    usedOnes = true;
    if (const auto player = myController->getServiceAs<services::Player>("player"))
        player->deleteLocalBooster(shortCode);
    services::Analytics::sendAnalyticsEvent("design", "booster:used:" + shortCode);
    // The consumption is already recorded by now; only the effect, the BOOSTER_USED event and the
    // countdown of uses are left out.
    if (playFinished()) {
        platform::host::log::info(TAG, "the card " + shortCode + " was consumed after the play ended");
        return;
    }
    applyUse();
}

bool GenericBooster::playFinished() const {
    // A missing state or model counts as finished too, because `execute` would have no running
    // play to act on.
    const auto& state = myController->currentState();
    return !state || !myController->model || dynamic_cast<const FinishState*>(state.get()) != nullptr;
}

void GenericBooster::applyUse() {
    // The use may end the play (a tutorial step, the way back to the map) and the booster with it.
    const auto keep = shared_from_this();
    execute();
    // Checked after `execute` and again after the event, since either may dispose the booster;
    // `keep` holds the memory but not the view or badge. The count drops after the event, so
    // listeners still see this use included in `boosterUses`.
    if (disposed_) return;
    if (view) view->dispatchEventWith(GameplayEvent::BOOSTER_USED, true);
    if (disposed_) return;
    boosterUses -= 1;
    if (uses) uses->performAction();
    if (boosterUses <= 0) deactivateBooster();
}

int GenericBooster::countDownRepeats(int seconds) {
    // Integer division drops the odd second: 10 gives 5, 5 gives 2, and 1 gives 0, which is raised
    // to 1.
    return std::max(1, seconds / 2);
}

void GenericBooster::startCountDown(int seconds) {
    playCountDownSound(seconds);
}

void GenericBooster::playCountDownSound(int seconds) {
    // The latest countdown is the one that counts: an earlier one still ticking stops.
    if (stopSoundFunction) std::exchange(stopSoundFunction, nullptr)();
    const auto sound = myController->getServiceAs<services::Sound>("sound");
    const auto assets = myController->getServiceAs<services::AssetsManager>("asset_manager");
    if (!sound || !assets) return;
    stopSoundFunction = sound->playFXSound(assets->getResourceAs<platform::host::Sound>(COUNT_DOWN_SOUND),
                                           countDownRepeats(seconds));
}

void GenericBooster::playUseSound() {
    const auto sound = myController->getServiceAs<services::Sound>("sound");
    const auto assets = myController->getServiceAs<services::AssetsManager>("asset_manager");
    if (sound && assets) (void)sound->playFXSound(assets->getResourceAs<platform::host::Sound>(USE_SOUND));
}

// A borrowed pointer: the controller keeps ownership, so fetch it again in a delayed callback and
// test it for null.
GameplayModel* GenericBooster::model() const {
    return myController->model.get();
}

GameplayView* GenericBooster::gameView() const {
    return myController->view.get();
}

void GenericBooster::showMessage(const std::string& key, int seconds) const {
    auto* v = gameView();
    if (!v) return;
    // Without a localization service the balloon is still called, with an empty text.
    const std::string text = v->localizationService ? v->localizationService->translate(key) : std::string();
    v->antiPenaltyQuenraMessage(text, seconds);
}

void GenericBooster::setTimedEnd(double seconds, std::function<void()> end) {
    // The earlier end is cancelled without being run, so a second use during an effect measures
    // its full length from now. With no current runtime nothing is scheduled and `end` does not
    // run.
    if (delayDC) delayDC->cancel();
    delayDC.reset();
    const auto* runtime = bootstrap::Runtime::current();
    if (!runtime) return;
    delayDC = runtime->juggler().delayedCall(std::move(end), seconds, *this);
}

void GenericBooster::dispose() {
    if (disposed_) return;
    // Set before the teardown, so a nested call returns at once and `applyUse` can tell that the
    // booster went away beneath it.
    disposed_ = true;
    if (stopSoundFunction) std::exchange(stopSoundFunction, nullptr)();
    if (delayDC) delayDC->cancel();
    delayDC.reset();
    if (uses) {
        uses->removeEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, "badge");
        // Taken off the icon and disposed here, so the disposal of the icon's children below does
        // not reach the badge a second time.
        uses->removeFromParent();
        uses->dispose();
        uses.reset();
    }
    // The thumbnail's texture is the loader's cached one (the results screen shows it too): only
    // the picture goes.
    if (boosterImage) boosterImage->removeFromParent(platform::display::Removal::Dispose);
    boosterImage.reset();
    if (view) {
        view->removeEventListener(platform::display::EventType::TOUCH, *this, "use");
        view->removeFromParent();
        view->removeChildren(platform::display::Removal::Dispose);
        view->dispose();
        view.reset();
    }
    // Expires the tokens held by the thumbnail and backend callbacks, which may still arrive while
    // someone keeps the booster alive.
    endLifetime();
}

} // namespace game::core::modules::gameplay
