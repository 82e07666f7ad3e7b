/*
 * Provides the effects that play areas share: a pulsing red spotlight, a tinted event light with
 * flashes, a dark penalty cover and a basic touch placeholder. Both lights use the sprite's single
 * filter slot, so setting one displaces the other, while specialFilter_ still holds the event's
 * light after that. Tweens and delayed calls are registered with this object as owner, and
 * dispose() uses that to clear them before it lets go of what they touch.
 */
#include "core/modules/gameplay/genericGameplay/subviews/GamePlaySubview.h"

#include "core/bootstrap/Runtime.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/filters/Spotlight2Filter.h"
#include "platform/animation/Juggler.h"
#include "platform/display/EventType.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"

#include <algorithm>

namespace game::core::modules::gameplay {

namespace {

using platform::animation::Property;

// Getter and setter pairs through which tweens read and write the spotlight's values.
const Property<Spotlight2Filter> RADIUS{&Spotlight2Filter::radius, &Spotlight2Filter::setRadius};
const Property<Spotlight2Filter> RED{&Spotlight2Filter::red, &Spotlight2Filter::setRed};
const Property<Spotlight2Filter> GREEN{&Spotlight2Filter::green, &Spotlight2Filter::setGreen};
const Property<Spotlight2Filter> BLUE{&Spotlight2Filter::blue, &Spotlight2Filter::setBlue};

// The tint at rest, which activateFilter() sets and to which flash() returns.
constexpr double EVENT_RED = 0.35, EVENT_GREEN = 0.18, EVENT_BLUE = 0.88;
constexpr double FLASH_RED = 0.99, FLASH_GREEN = 0.99, FLASH_BLUE = 0.3;
// Time for one direction; a flash goes there and back, so it takes 0.4 seconds.
constexpr double FLASH_TIME = 0.2;

} // namespace

GamePlaySubview::GamePlaySubview(GameplayView* view) : mainView(view) {
    if (const auto* runtime = bootstrap::Runtime::current()) juggler_ = runtime->jugglerPtr();
}

GamePlaySubview::~GamePlaySubview() = default;

platform::animation::Juggler* GamePlaySubview::juggler() const {
    return juggler_.lock().get();
}

void GamePlaySubview::renderSetup(const RenderData& /*setUpData*/) {
    // A repeated set-up keeps the first quad, so one touch does not send the finish event twice.
    if (placeholder_) return;
    placeholder_ = addChild(platform::display::Quad::create(PLACEHOLDER_SIZE, PLACEHOLDER_SIZE, 0x000000));
    // Transparent because the quad is there only to catch touches.
    placeholder_->setAlpha(0);
    placeholder_->addEventListener(platform::display::EventType::TOUCH, this,
                                   &GamePlaySubview::onPlaceholderTouch);
}

void GamePlaySubview::onPlaceholderTouch(platform::display::TouchEvent& event) {
    if (!event.getTouch(placeholder_.get(), platform::display::TouchPhase::Ended) || !mainView) return;
    mainView->dispatchEventWith(GameplayEvent::GOTO_FINISH_STATE);
}

void GamePlaySubview::showRedLights(int duration) {
    const auto* on = stage();
    const double w = on ? on->stageWidth() : 1500, h = on ? on->stageHeight() : 844;
    // Must run before the filter is replaced. A leg left over from an earlier call would finish,
    // pick up the new filter in animateLights() and run a second chain of pulses beside the first.
    stopFilterTweens();
    auto light = std::make_shared<Spotlight2Filter>(w / 2, h / 2, 0.2);
    light->setGreen(0);
    light->setBlue(0);
    setFilter(light);
    timeAttackisOn_ = true;
    animateLights(duration);
}

// Runs one leg per call and lets its completion start the next. With maxSeconds = 10 legs start at
// counts 0, 2, 4, 6, 8 and 10, and the call with 12 returns: six legs, 12 seconds, ending at
// radius 0.4.
void GamePlaySubview::animateLights(int maxSeconds, int totalSeconds, int transitionStep) {
    if (totalSeconds > maxSeconds) return;
    auto light = std::dynamic_pointer_cast<Spotlight2Filter>(filter());
    auto* j = juggler();
    // The filter is looked up again for every leg, so the chain ends by itself once the spotlight
    // has been taken off.
    if (!light || !j) return;
    const int total = totalSeconds + 2;
    const int next = transitionStep == 0 ? 1 : 0;
    j->tween(light, RED_LIGHT_LEG, {{RADIUS, transitionStep == 0 ? 1.0 : 0.4}},
             {.transition = "linear", .owner = *this, .onComplete = [this, maxSeconds, total, next] {
                  animateLights(maxSeconds, total, next);
              }});
}

void GamePlaySubview::stopRedLights() {
    if (!timeAttackisOn_) return;
    // Tweens are found by their target, so they go while filter() still returns it. Their
    // completion goes too, and no further leg starts.
    if (auto* j = juggler(); j && filter()) j->removeTweens(filter());
    setFilter(nullptr);
    timeAttackisOn_ = false;
}

void GamePlaySubview::activateFilter() {
    const auto* on = stage();
    const double w = on ? on->stageWidth() : 1500, h = on ? on->stageHeight() : 844;
    auto look = std::make_shared<Spotlight2Filter>(w / 2, h / 2, 1);
    look->setRed(EVENT_RED);
    look->setGreen(EVENT_GREEN);
    look->setBlue(EVENT_BLUE);
    setFilter(look);
    specialFilter_ = look;
    // A second activation would otherwise leave two repeating calls, and so two flashes per
    // interval.
    if (lightning_) lightning_->cancel();
    if (auto* j = juggler()) lightning_ = j->repeatCall([this] { flash(); }, LIGHTNING_INTERVAL, 0, *this);
}

// Two chained tweens on the remembered filter: red, for example, goes from 0.35 to 0.99, then the
// second tween brings it back to 0.35.
void GamePlaySubview::flash() {
    auto* j = juggler();
    if (!j || !specialFilter_) return;
    auto back = std::make_shared<platform::animation::TweenOf<Spotlight2Filter>>(
        specialFilter_, FLASH_TIME,
        platform::animation::TweenOptions{.transition = "easeInBounce", .owner = *this});
    back->animate(RED, EVENT_RED).animate(GREEN, EVENT_GREEN).animate(BLUE, EVENT_BLUE);
    j->tween(specialFilter_, FLASH_TIME, {{RED, FLASH_RED}, {GREEN, FLASH_GREEN}, {BLUE, FLASH_BLUE}},
             {.transition = "easeInBounce", .owner = *this, .nextTween = back});
}

void GamePlaySubview::showPenaltyLayerWithTimer(int seconds) {
    // The old cover goes first, so that it does not count in the bounds measured next and its
    // timer cannot take down the new cover early.
    removePenaltyLayer();
    const auto bounds = getBounds(this);
    // The quad starts at the origin and runs to the content's right and bottom edges: bounds at x
    // = 100 with width 800 give a width of 900. Negative results become 0.
    penaltyLayer_ = addChild(platform::display::Quad::create(
        std::max(0.0, bounds.x + bounds.width), std::max(0.0, bounds.y + bounds.height), 0x000000));
    penaltyLayer_->setAlpha(0.94);
    // The cover keeps every touch to itself: none reaches the scene or its listeners above.
    penaltyLayer_->addEventListener(platform::display::EventType::TOUCH, *this, "penalty",
                                    [](platform::events::Event& e) { e.stopImmediatePropagation(); });
    if (auto* j = juggler())
        penaltyRemoval_ = j->delayedCall([this] { removePenaltyLayer(); }, seconds, *this);
}

// Serves the timer, a new penalty and dispose(), so both the pending call and the cover may
// already be gone.
void GamePlaySubview::removePenaltyLayer() {
    if (penaltyRemoval_) penaltyRemoval_->cancel();
    penaltyRemoval_.reset();
    if (!penaltyLayer_) return;
    const auto layer = std::move(penaltyLayer_);
    penaltyLayer_.reset();
    layer->removeFromParent(platform::display::Removal::Dispose);
}

// Covers both filters, because the event's light may no longer be the one in the filter slot.
void GamePlaySubview::stopFilterTweens() {
    auto* j = juggler();
    if (!j) return;
    if (filter()) j->removeTweens(filter());
    if (specialFilter_) j->removeTweens(specialFilter_);
}

void GamePlaySubview::dispose() {
    removePenaltyLayer();
    if (lightning_) lightning_->cancel();
    lightning_.reset();
    stopFilterTweens();
    if (auto* j = juggler()) j->removeByOwner(*this);
    specialFilter_.reset();
    mainView = nullptr;
    // Removal needs the same object and method pair that renderSetup() registered, and must come
    // before the pointer is dropped.
    if (placeholder_)
        placeholder_->removeEventListener(platform::display::EventType::TOUCH, this,
                                          &GamePlaySubview::onPlaceholderTouch);
    placeholder_.reset();
    removeChildren(platform::display::Removal::Dispose);
    Sprite::dispose();
}

} // namespace game::core::modules::gameplay
