/*
 * Builds and runs the bar along the bottom edge of the gameplay screen. Construction fixes only
 * its size and place; the children are made by build() once the bar reaches the stage, so calls
 * that touch the button or the balloon return early before then. Hint presses leave as events on
 * the view, while cool-downs, messages and sparkles come in as method calls. Timed work runs on a
 * juggler that is held weakly, and dispose() takes that work off before the children go.
 */
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"

#include "core/bootstrap/Runtime.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/subviews/BarExtent.h"
#include "core/services/assets/AssetsManager.h"
#include "core/view/LoadingDonut.h"
#include "platform/animation/DelayedCall.h"
#include "platform/animation/Juggler.h"
#include "platform/controls/Button.h"
#include "platform/controls/Header.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/ParticleSystem.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "theme/components/HintBurst.h"

#include <cmath>

namespace game::core::modules::gameplay {

namespace {

// Share of the width kept free at both ends: 0.1 of 1500 leaves 150 units on the left and 150 on
// the right.
constexpr double SIDE_INSET_SHARE = 0.1;
constexpr double BALLOON_TEXT_INSET = 14;

// Gives null when no asset manager is set, so callers test the result and build the bar without
// that picture.
std::shared_ptr<platform::display::Image> gameplayPicture(const char* name) {
    const auto& assets = core::view::DefaultView::_assetManager;
    return assets ? assets->getImageFromAtlas("ui.theme.extensiongameplay_extension", name) : nullptr;
}

} // namespace

GamePlayBottomSubview::GamePlayBottomSubview(GameplayView* view) : mainView(view) {
    width_ = bars::DESIGN_WIDTH;
    height_ = bars::pictureHeight("Panels/sc3_barra_inf", GAMEPLAY_DOWN_UI_HEIGHT);
    // With the fallback height of 124 the bar starts at 844 - 124 = 720.
    setY(bars::DESIGN_HEIGHT - height_);
    // Without a current runtime the weak pointer stays empty and the timed effects are skipped.
    if (const auto* runtime = bootstrap::Runtime::current()) juggler_ = runtime->jugglerPtr();
    addEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, "build", [this] { build(); });
}

GamePlayBottomSubview::~GamePlayBottomSubview() = default;

// The lock lasts only for this call, so the raw pointer does not keep the juggler alive. Fetch it
// afresh for each use and do not store it.
platform::animation::Juggler* GamePlayBottomSubview::juggler() const {
    return juggler_.lock().get();
}

// Runs from the stage event and not from the constructor, because the three draw methods are
// virtual and an override in a mode panel would not be reached during base construction. The flag
// keeps a later return to the stage from building a second set of children.
void GamePlayBottomSubview::build() {
    if (built_ || isDisposed()) return;
    built_ = true;
    bottomPanel = std::make_shared<platform::controls::Header>();
    bottomPanel->styleNameList().add("gameplay_header_bottom");
    bottomPanel->setSize(width_, height_);
    bottomPanel->setVerticalAlign(platform::controls::VerticalAlign::Bottom);
    const double inset = width_ * SIDE_INSET_SHARE;
    bottomPanel->setPadding(platform::display::Padding{.left = inset, .right = inset, .top = 0, .bottom = 0});
    auto left = drawBottomPanelLeftArea();
    auto right = drawBottomPanelRightArea();
    auto centre = drawBottomPanelCenterArea();
    // An override may return null to leave its area empty.
    if (left) bottomPanel->setLeftItems({left});
    if (right) bottomPanel->setRightItems({right});
    if (centre) bottomPanel->setCenterItems({centre});
    addChild(bottomPanel);
}

std::shared_ptr<platform::display::DisplayObject> GamePlayBottomSubview::drawBottomPanelRightArea() {
    hint_ = std::make_shared<platform::controls::Button>();
    hint_->styleNameList().add("no_bg");
    if (auto magnifier = gameplayPicture("icons/lupa_news")) hint_->setDefaultIcon(magnifier);
    hint_->addEventListener(platform::display::EventType::TRIGGERED, *this, "hint", [this] {
        if (mainView) mainView->dispatchEventWith(GameplayEvent::SHOW_HINT);
    });
    return hint_;
}

std::shared_ptr<platform::display::DisplayObject> GamePlayBottomSubview::drawBottomPanelCenterArea() {
    centerGroup = platform::display::Sprite::create();
    return centerGroup;
}

std::shared_ptr<platform::display::DisplayObject> GamePlayBottomSubview::drawBottomPanelLeftArea() {
    leftGroup = platform::display::Sprite::create();
    auto portrait = gameplayPicture("icons/mujer_barra");
    const double portraitWidth = portrait ? portrait->width() : 0;
    if (portrait) leftGroup->addChild(portrait);
    balloon_ = platform::display::Sprite::create();
    auto picture = gameplayPicture("icons/balloon");
    // Sizes used without the picture: 260 x 90 gives a text field of 232 x 62 once the inset is
    // taken from both sides.
    const double w = picture ? picture->width() : 260, h = picture ? picture->height() : 90;
    if (picture) balloon_->addChild(picture);
    speech_ = platform::display::TextField::create(
        w - 2 * BALLOON_TEXT_INSET, h - 2 * BALLOON_TEXT_INSET, "",
        {.font = "ComicGralNonCCF", .size = SPEECH_SIZE, .color = 0x000000});
    speech_->setName("speech_text");
    speech_->setX(BALLOON_TEXT_INSET);
    speech_->setY(BALLOON_TEXT_INSET);
    speech_->setTouchable(false);
    balloon_->addChild(speech_);
    // Above the bar, to the right of the portrait's head.
    balloon_->setX(portraitWidth * 0.75);
    // Counted from the top of the left group: a balloon 90 high sits at y = -76.5, so its lowest
    // 13.5 units reach below that edge.
    balloon_->setY(-h * 0.85);
    balloon_->setTouchable(false);
    balloon_->setVisible(false);
    leftGroup->addChild(balloon_);
    return leftGroup;
}

// Starts a cool-down, or restarts a running one. The ring's end event leads to
// activateHintButton(), which undoes both the dimming and the ring.
void GamePlayBottomSubview::deactivateHintButton(double deactiveTime) {
    if (!hint_) return;
    // The old ring goes first, listener included; otherwise its end would brighten the button in
    // the middle of the new cool-down.
    removeRing();
    hint_->setAlpha(HINT_COOLDOWN_ALPHA);
    // Milliseconds to seconds: 2500 gives 2.5. Negative, infinite and NaN values give 0.
    const double seconds = std::isfinite(deactiveTime) ? std::max(0.0, deactiveTime / 1000) : 0;
    ring_ = std::make_shared<core::view::LoadingDonut>(HINT_RING_OUTER, HINT_RING_INNER, seconds);
    ring_->setTouchable(false);
    // The ring is a child of the bar and not of the button, so the button's centre is taken
    // through global coordinates into the bar's own.
    const auto at = globalToLocal(hint_->localToGlobal({hint_->width() / 2, hint_->height() / 2}));
    ring_->setX(at.x - ring_->width() / 2);
    ring_->setY(at.y - ring_->height() / 2);
    ring_->addEventListener(core::view::UIEvent::LOADING_DONUT_ANIMATION_END, *this, "cooldown",
                            [this] { activateHintButton(); });
    addChild(ring_);
    if (auto* j = juggler()) j->add(ring_);
}

void GamePlayBottomSubview::removeRing() {
    if (!ring_) return;
    // The local pointer keeps the ring alive until this method returns, which matters when the
    // call comes from the ring's own end event. The member is already null while the ring is being
    // detached.
    const auto ring = std::move(ring_);
    ring_.reset();
    ring->removeEventListener(core::view::UIEvent::LOADING_DONUT_ANIMATION_END, *this, "cooldown");
    if (auto* j = juggler()) j->remove(ring);
    ring->removeFromParent(platform::display::Removal::Dispose);
}

void GamePlayBottomSubview::activateHintButton() {
    removeRing();
    if (hint_) hint_->setAlpha(1);
}

void GamePlayBottomSubview::showSpeechBuble(const std::string& text, double time) {
    if (!balloon_ || !speech_) return;
    speech_->setText(text);
    balloon_->setVisible(true);
    // Without this the earlier message's hide would close the newer one: a 2-second text at 0 s
    // followed by another at 1 s must vanish at 3 s, not at 2 s.
    if (hide_) hide_->cancel();
    if (auto* j = juggler())
        hide_ = j->delayedCall([this] { balloon_->setVisible(false); }, std::max(0.0, time), *this);
}

void GamePlayBottomSubview::boosterParticle(double x, double y, double seconds) {
    auto* j = juggler();
    auto burst = theme::components::makeHintBurst();
    if (!burst || !j) return;
    burst->setX(std::round(x));
    burst->setY(std::round(y));
    addChild(burst);
    j->add(burst);
    // The burst holds this listener, so a shared pointer captured in it would make the burst own
    // itself and never be freed.
    const std::weak_ptr<platform::display::ParticleSystem> weak = burst;
    burst->addEventListener(platform::display::EventType::COMPLETE, *this, "burst", [weak] {
        if (const auto done = weak.lock()) done->removeFromParent(platform::display::Removal::Dispose);
    });
    burst->start(seconds);
}

void GamePlayBottomSubview::glowMagnifier(int seconds) {
    if (!hint_) return;
    // Aims at a quarter of the button's width and half its height, converted to the bar's
    // coordinates that boosterParticle() expects.
    const auto at = globalToLocal(hint_->localToGlobal({hint_->width() / 4, hint_->height() / 2}));
    boosterParticle(at.x, at.y, seconds);
}

void GamePlayBottomSubview::dispose() {
    if (isDisposed()) return;
    removeEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, "build");
    // Has to come before the balloon is released, since the pending call dereferences it.
    if (hide_) hide_->cancel();
    hide_.reset();
    removeRing();
    if (auto* j = juggler()) j->removeByOwner(*this);
    if (hint_) hint_->removeEventListener(platform::display::EventType::TRIGGERED, *this, "hint");
    // Cleared before the children are disposed, so a trigger arriving during the teardown finds no
    // view to notify.
    mainView = nullptr;
    removeChildren(platform::display::Removal::Dispose);
    hint_.reset();
    balloon_.reset();
    speech_.reset();
    bottomPanel.reset();
    centerGroup.reset();
    leftGroup.reset();
    GenericView::dispose();
}

} // namespace game::core::modules::gameplay
