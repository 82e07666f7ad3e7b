/*
 * Runs the bar at the top of the gameplay screen: score, clock, combo, boosters and close button.
 * The children are made when the bar first reaches the stage; boosters and clock values that
 * arrive earlier are kept and used then. A call repeated every second drives the clock, upwards
 * or, in a time attack, downwards with events to the view near and at the end. updateCombo()
 * starts the combo ring, whose end event leads to endCombo(), which tells the view and puts the
 * display back to rest. Timers and tweens run on a weakly held juggler and are cleared in
 * dispose().
 */
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayTopSubview.h"

#include "core/bootstrap/Runtime.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/subviews/BarExtent.h"
#include "core/services/assets/AssetsManager.h"
#include "core/view/GenericView.h"
#include "core/view/LoadingDonut.h"
#include "platform/animation/DelayedCall.h"
#include "platform/animation/Juggler.h"
#include "platform/animation/TweenOf.h"
#include "platform/controls/Button.h"
#include "platform/controls/Header.h"
#include "platform/controls/Label.h"
#include "platform/controls/LayoutGroup.h"
#include "platform/controls/LinearLayout.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/ParticleSystem.h"
#include "platform/display/TextField.h"
#include "theme/components/HintBurst.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace game::core::modules::gameplay {

namespace {

using Object = platform::display::DisplayObject;
// Typed on the common display base so that one set serves labels and text fields alike; targets
// are therefore turned into base pointers before they are tweened.
const platform::animation::Property<Object> ALPHA{&Object::alpha, &Object::setAlpha};
const platform::animation::Property<Object> SCALE_X{&Object::scaleX, &Object::setScaleX};
const platform::animation::Property<Object> SCALE_Y{&Object::scaleY, &Object::setScaleY};
const platform::animation::Property<Object> X{&Object::x, &Object::setX};
const platform::animation::Property<Object> Y{&Object::y, &Object::setY};

constexpr char FONT[] = "ComicGralNonCCF";
constexpr double SCORE_WIDTH = 130, CLOCK_WIDTH = 90, MULTIPLIER_WIDTH = 60;
constexpr double COMBO_FADE_TIME = 1;
// The flight to the score does not animate the scale, so the label keeps this size until it lands.
constexpr double POINTS_GROWTH = 1.3;

// Null without an asset manager; build() then falls back on sizes taken from the bar.
std::shared_ptr<platform::display::Image> gameplayPicture(const char* name) {
    const auto& assets = core::view::DefaultView::_assetManager;
    return assets ? assets->getImageFromAtlas("ui.theme.extensiongameplay_extension", name) : nullptr;
}

std::shared_ptr<platform::display::TextField> barText(double width, double height, const std::string& text) {
    auto field = platform::display::TextField::create(
        width, height, text, {.font = FONT, .size = GamePlayTopSubview::TEXT_SIZE, .color = 0xFFFFFF});
    field->setTouchable(false);
    return field;
}

} // namespace

GamePlayTopSubview::GamePlayTopSubview(GameplayView* view, std::string scoreTranslated,
                                       std::string timeTranslated)
    : mainView(view), scoreTranslated_(std::move(scoreTranslated)),
      timeTranslated_(std::move(timeTranslated)) {
    width_ = bars::DESIGN_WIDTH * WIDTH_SHARE;
    height_ = bars::pictureHeight("Panels/sc3_barra_sup", core::view::GenericView::GAMEPLAY_TOP_UI_HEIGHT);
    // Centres the bar by putting half of the unused design width on each side. drawEventItems()
    // later undoes this offset to reach the edges.
    setX((bars::DESIGN_WIDTH - width_) / 2);
    if (const auto* runtime = bootstrap::Runtime::current()) juggler_ = runtime->jugglerPtr();
    addEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, "build", [this] { build(); });
}

GamePlayTopSubview::~GamePlayTopSubview() = default;

platform::animation::Juggler* GamePlayTopSubview::juggler() const {
    return juggler_.lock().get();
}

void GamePlayTopSubview::build() {
    // Coming back to the stage fires the event again; the flag keeps the first set of children.
    if (built_ || isDisposed()) return;
    built_ = true;
    header_ = std::make_shared<platform::controls::Header>();
    header_->styleNameList().add("gameplay_header");
    header_->setSize(width_, height_);
    header_->setVerticalAlign(platform::controls::VerticalAlign::Top);
    header_->setPadding(platform::display::Padding{.left = 40, .right = 40, .top = 4, .bottom = 0});
    header_->setGap(12);

    // Right: the boosters, then the close button.
    boosters_ = std::make_shared<platform::controls::LayoutGroup>();
    auto row = std::make_shared<platform::controls::HorizontalLayout>();
    row->setGap(5);
    row->setHorizontalAlign(platform::controls::HorizontalAlign::Center);
    row->setVerticalAlign(platform::controls::VerticalAlign::Middle);
    boosters_->setLayout(row);
    boosters_->setSize(BOOSTER_ROW_WIDTH, height_);
    // Icons handed to addBoosters() before the row existed, added in the order they came.
    for (const auto& icon : pendingBoosters_)
        if (icon) boosters_->addChild(icon);
    pendingBoosters_.clear();
    close_ = std::make_shared<platform::controls::Button>();
    close_->styleNameList().add("gameplay_header_close_button");
    close_->addEventListener(platform::display::EventType::TRIGGERED, *this, "close", [this] {
        if (mainView) mainView->showClosePopUp();
    });

    // Centre: the combo button, its ring, its shine and the multiplier on its right.
    combo_ = platform::display::Sprite::create();
    auto button = gameplayPicture("Controls/boton_tiempo");
    // Side of the square on which the ring is based; without the button picture it is the bar's
    // height.
    const double side = button ? button->height() : height_;
    if (button) combo_->addChild(button);
    // Leaves 5 units of the button free around the ring: a side of 80 gives an outer radius of 35
    // and an inner one of 17.5.
    const double radius = side / 2 - 5;
    // The 1 second is only a starting value, which updateCombo() replaces before it puts the ring
    // on the juggler.
    comboLoadingDonut = std::make_shared<core::view::LoadingDonut>(radius, radius / 2, 1);
    comboLoadingDonut->setX((button ? button->width() : side) / 2 - comboLoadingDonut->width() / 2);
    comboLoadingDonut->setY(side / 2 - comboLoadingDonut->height() / 2);
    // A ring that runs full ends the combo by the same path as breakCombo().
    comboLoadingDonut->addEventListener(core::view::UIEvent::LOADING_DONUT_ANIMATION_END, *this, "ring",
                                        [this] { endCombo(); });
    // Children are drawn in the order they are added: the ring lies over the button and under the
    // shine.
    combo_->addChild(comboLoadingDonut);
    if (auto shine = gameplayPicture("Controls/brillos_boton_tiempo")) {
        shine->setX((button ? button->width() : side) / 2 - shine->width() / 2);
        shine->setY(side / 2 - shine->height() / 2);
        shine->setTouchable(false);
        combo_->addChild(shine);
    }
    comboMultiplier = barText(MULTIPLIER_WIDTH, side, "");
    comboMultiplier->setX(button ? button->width() + 4 : side + 4);
    combo_->addChild(comboMultiplier);

    // Left: score and clock, each after its label.
    const auto label = [](const std::string& text) {
        auto l = std::make_shared<platform::controls::Label>(text);
        l->styleNameList().add("gameplay_header_label_orange");
        return l;
    };
    score_ = barText(SCORE_WIDTH, height_ * 0.8, "0");
    // Reads the current count and not zero, since the timer may have been started before the bar
    // was built.
    clock_ = barText(CLOCK_WIDTH, height_ * 0.8, clockText(elapsedTime));

    header_->setRightItems({boosters_, close_});
    header_->setCenterItems({combo_});
    header_->setLeftItems({label(scoreTranslated_), score_, label(timeTranslated_), clock_});
    addChild(header_);
}

// Minutes and seconds with at least two digits: 125 gives 02:05, and anything below zero gives
// 00:00. Minutes are not folded into hours, so 6000 gives 100:00. The largest int needs 11
// characters and the terminator, which fits the buffer.
std::string GamePlayTopSubview::clockText(int seconds) {
    const int s = std::max(0, seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
    return text;
}

// Stays true during pauseTimer(), because a pause only swallows ticks and leaves the repeating
// call in place.
bool GamePlayTopSubview::isTimerRunning() const {
    return timer_ && !timer_->isCancelled() && !timer_->isComplete();
}

void GamePlayTopSubview::generateTimer(const RenderData& playingData) {
    const auto& d = playingData.data;
    if (d.is_object() && d.value("timeAttackMode", false)) {
        reverseCounter = true;
        // In a countdown this field holds the seconds left, so duration must have its value before
        // this call. Without time attack the field is not touched and counting goes on from where
        // it stood.
        elapsedTime = duration;
        if (d.contains("timeAttackDuration")) {
            const auto& t = d["timeAttackDuration"];
            // A setting the game state never received counts as 0.
            timeAttackLastSeconds =
                t.is_number() && std::isfinite(t.get<double>()) ? int(t.get<double>()) : 0;
        }
    }
    showClock();
    // A second start would otherwise leave two calls ticking and the clock running at double
    // speed.
    stopTimer();
    if (auto* j = juggler()) timer_ = j->repeatCall([this] { tick(); }, 1, 0, *this);
}

void GamePlayTopSubview::tick() {
    // Each paused tick uses up one unit: after pauseTimer(3) three ticks pass without effect and
    // the fourth moves the clock again.
    if (STOP_TIMER_FLAG > 0) {
        --STOP_TIMER_FLAG;
        return;
    }
    if (reverseCounter) {
        // From 3 seconds the ticks show 2, 1 and 0, and it is the fourth tick that ends the time
        // attack, so 00:00 stays on show for a full second.
        if (elapsedTime > 0) {
            --elapsedTime;
            showClock();
            // The test follows the decrement and asks for equality, so one run down sends the
            // warning at most once.
            if (elapsedTime == timeAttackLastSeconds && mainView)
                mainView->dispatchEventWith(GameplayEvent::TIME_ATTACK_LAST_SECONDS, true,
                                            timeAttackLastSeconds);
        } else {
            // Stopping comes before the event, so a timer that a handler starts in response is not
            // cancelled here.
            stopTimer();
            if (mainView) mainView->dispatchEventWith(GameplayEvent::TIME_ATTACK_ENDED);
        }
        return;
    }
    ++elapsedTime;
    showClock();
}

void GamePlayTopSubview::showClock() {
    // Before the bar is built there is no field to write to; build() then takes the count from
    // elapsedTime.
    if (clock_) clock_->setText(clockText(elapsedTime));
}

void GamePlayTopSubview::pauseTimer(int ticks) {
    // Replaces the pause that is left and does not add to it; zero or a negative number lets the
    // next tick count again.
    STOP_TIMER_FLAG = std::max(0, ticks);
}

void GamePlayTopSubview::resetTimer() {
    // Only the count goes back to its start; a running timer goes on and any pause that is left
    // still applies.
    elapsedTime = reverseCounter ? duration : 0;
    showClock();
}

// The count itself is kept, so the clock goes on showing the last time.
void GamePlayTopSubview::stopTimer() {
    if (timer_) timer_->cancel();
    timer_.reset();
}

// Sends a label from (fromX, fromY), in the bar's own coordinates, to the score: it grows first,
// then flies. The number in the bar changes only when the label lands.
void GamePlayTopSubview::updatePoints(const std::string& pointsToAdd, double totalPoints, double fromX,
                                      double fromY) {
    auto* j = juggler();
    if (!j || isDisposed()) return;
    auto label = std::make_shared<platform::controls::Label>(pointsToAdd);
    label->styleNameList().add("gameplay_animated_points_label");
    label->setTouchable(false);
    label->setX(fromX);
    label->setY(fromY);
    addChild(label);
    // The score field sits deeper inside the header, so its corner is taken through global
    // coordinates into those of the bar, where the label lives.
    const auto target = score_ ? score_->localToGlobal({0, 0}) : platform::display::Point{0, 0};
    const auto to = globalToLocal(target);
    const std::shared_ptr<Object> flying = label;
    // Made before the growth tween because that one takes it as its successor.
    auto fly = std::make_shared<platform::animation::TweenOf<Object>>(
        flying, POINTS_FLY_TIME,
        platform::animation::TweenOptions{
            .transition = "easeIn", .owner = *this, .onComplete = [this, flying, totalPoints] {
                flying->removeFromParent(platform::display::Removal::Dispose);
                // Writes the total given with this label and adds nothing to the old text, so with
                // several labels in flight the last to land decides. Halves round away from zero:
                // 1234.5 shows as 1235.
                if (score_ && !isDisposed()) score_->setText(std::to_string(std::llround(totalPoints)));
            }});
    fly->animate(X, to.x).animate(Y, to.y);
    j->tween(flying, POINTS_GROW_TIME, {{SCALE_X, POINTS_GROWTH}, {SCALE_Y, POINTS_GROWTH}},
             {.transition = "easeOut", .owner = *this, .nextTween = fly});
}

void GamePlayTopSubview::updateCombo(int multiplierTime, const std::string& multiplierText) {
    if (!comboLoadingDonut || !comboMultiplier) return;
    comboLoadingDonut->setTotalTime(multiplierTime);
    // A fade begun by endCombo() may still be running; left alone it would go on dimming the new
    // text and hide it at the end.
    if (auto* j = juggler()) j->removeTweens(comboMultiplier);
    comboMultiplier->setText("X" + multiplierText);
    comboMultiplier->setAlpha(1);
    comboMultiplier->setVisible(true);
    // Every new combo step begins with an empty ring, whatever the last one had reached.
    comboLoadingDonut->reset();
    if (auto* j = juggler()) j->add(comboLoadingDonut);
}

void GamePlayTopSubview::showMultiplier(bool showMultiplier, int minCombo) {
    // Stored only; the display follows the next time endCombo() runs.
    alwaysShowMultiplier = showMultiplier;
    minimumMultiplier = minCombo;
}

void GamePlayTopSubview::breakCombo() {
    endCombo();
}

// Shared end of a combo, whether the ring ran full or breakCombo() was called. The ring comes to
// rest empty, and the multiplier either stays at its minimum or fades out.
void GamePlayTopSubview::endCombo() {
    if (mainView) mainView->dispatchEventWith(GameplayEvent::COMBO_MULTIPLIER_ENDED);
    // The event above runs the view's handlers at once, and one of them may dispose this bar, so
    // the state is checked again before the children are used.
    if (isDisposed()) return;
    auto* j = juggler();
    if (comboLoadingDonut) {
        // Off the juggler first, so that the emptied ring does not start to fill again.
        if (j) j->remove(comboLoadingDonut);
        comboLoadingDonut->reset();
    }
    if (!comboMultiplier) return;
    // After showMultiplier(true, 2) the text rests at X2 in full opacity and does not fade.
    if (alwaysShowMultiplier) {
        if (j) j->removeTweens(comboMultiplier);
        comboMultiplier->setText("X" + std::to_string(minimumMultiplier));
        comboMultiplier->setAlpha(1);
        comboMultiplier->setVisible(true);
        return;
    }
    if (!j) return;
    const std::shared_ptr<Object> text = comboMultiplier;
    j->removeTweens(text);
    // The completion captures the text field and not the bar, and hides it once it is transparent;
    // updateCombo() restores both opacity and visibility.
    j->tween(text, COMBO_FADE_TIME, {{ALPHA, 0.0}},
             {.transition = "easeOut", .owner = *this, .onComplete = [text] { text->setVisible(false); }});
}

// Freezes the combo at a given multiplier: a ring that is off the juggler no longer fills, so it
// does not reach its end event and the combo does not run out by itself.
void GamePlayTopSubview::fixCombo(int multiplier, bool resetDonut) {
    if (!comboLoadingDonut || !comboMultiplier) return;
    if (auto* j = juggler(); j && j->contains(comboLoadingDonut)) {
        // Without the reset the ring stays at the fill it had reached. A ring that is not running
        // is left as it is.
        if (resetDonut) comboLoadingDonut->reset();
        j->remove(comboLoadingDonut);
    }
    comboMultiplier->setText("X" + std::to_string(multiplier));
}

void GamePlayTopSubview::addBoosters(
    const std::vector<std::shared_ptr<platform::display::DisplayObject>>& boosterViews) {
    for (const auto& icon : boosterViews) {
        // Empty entries are skipped; the rest go straight into the row, or wait in the list until
        // build() creates it.
        if (!icon) continue;
        if (boosters_)
            boosters_->addChild(icon);
        else
            pendingBoosters_.push_back(icon);
    }
}

void GamePlayTopSubview::boosterParticle(double x, double y, double seconds) {
    auto* j = juggler();
    auto burst = theme::components::makeHintBurst();
    // The sparkle is an extra, so without a particle system or a juggler to run it the call does
    // nothing.
    if (!burst || !j) return;
    burst->setX(std::round(x));
    burst->setY(std::round(y));
    addChild(burst);
    j->add(burst);
    // Weak because the listener is stored in the burst itself; a shared pointer would keep the
    // burst alive for good.
    const std::weak_ptr<platform::display::ParticleSystem> weak = burst;
    burst->addEventListener(platform::display::EventType::COMPLETE, *this, "burst", [weak] {
        if (const auto done = weak.lock()) done->removeFromParent(platform::display::Removal::Dispose);
    });
    burst->start(seconds);
}

void GamePlayTopSubview::glowTimer(int seconds) {
    if (!clock_) return;
    // The middle of the clock's left edge, in the bar's coordinates.
    const auto at = globalToLocal(clock_->localToGlobal({0, clock_->height() / 2}));
    boosterParticle(at.x, at.y, seconds);
}

void GamePlayTopSubview::glowCombo(int seconds) {
    if (!comboMultiplier) return;
    const auto at = globalToLocal(
        comboMultiplier->localToGlobal({comboMultiplier->width() / 2, comboMultiplier->height() / 2}));
    boosterParticle(at.x, at.y, seconds);
}

void GamePlayTopSubview::drawEventItems() {
    // Wants the finished header, so that the corner pictures are added after it and lie on top.
    if (!built_ || isDisposed()) return;
    if (auto left = gameplayPicture("icons/telarana")) {
        // Cancels the bar's own offset, so the picture starts at the left edge of the design area.
        left->setX(-x());
        left->setTouchable(false);
        addChild(left);
    }
    if (auto right = gameplayPicture("icons/telaranader")) {
        // Aligns with the right edge: with the bar at x = 75 and a picture 200 wide, 1500 - 75 -
        // 200 = 1225 in the bar, which is 1300 to 1500 across the design width.
        right->setX(bars::DESIGN_WIDTH - x() - right->width());
        right->setTouchable(false);
        addChild(right);
    }
}

void GamePlayTopSubview::dispose() {
    // A second call stops here, so the teardown and the base dispose run once.
    if (isDisposed()) return;
    stopTimer();
    removeEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, "build");
    if (auto* j = juggler()) {
        j->removeByOwner(*this);
        // The ring was put on the juggler without naming an owner, so it is also taken off by
        // itself.
        if (comboLoadingDonut) j->remove(comboLoadingDonut);
        if (comboMultiplier) j->removeTweens(comboMultiplier);
    }
    if (comboLoadingDonut)
        comboLoadingDonut->removeEventListener(core::view::UIEvent::LOADING_DONUT_ANIMATION_END, *this,
                                               "ring");
    if (close_) close_->removeEventListener(platform::display::EventType::TRIGGERED, *this, "close");
    // From here on a late callback finds no view to notify.
    mainView = nullptr;
    pendingBoosters_.clear();
    // Disposes the children while the members still point to them; the pointers are released
    // afterwards and the base class comes last.
    removeChildren(platform::display::Removal::Dispose);
    header_.reset();
    boosters_.reset();
    close_.reset();
    combo_.reset();
    score_.reset();
    clock_.reset();
    comboLoadingDonut.reset();
    comboMultiplier.reset();
    Sprite::dispose();
}

} // namespace game::core::modules::gameplay
