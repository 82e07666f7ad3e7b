/*
 * Draws a number over a coloured background and, in the timed variant, a countdown ring between
 * the two. The constructor only chooses the background; the children are put together by
 * `updateView`, which runs when the badge reaches the stage and after each count change. Layering
 * comes from the order of its three steps, since adding a child again moves it to the front:
 * background, then `middleHook`, then number. `BadgeTimer` uses that hook to place a permanent
 * holder sprite, so its ring survives redraws at the right depth.
 */
#include "theme/components/Badge.h"

#include "core/bootstrap/Runtime.h"
#include "core/view/LoadingDonut.h"
#include "platform/animation/Juggler.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/SliceImage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "theme/BaseTheme.h"

#include <algorithm>
#include <cmath>

namespace game::theme::components {

using platform::display::EventType;

namespace {

constexpr double kFallbackSize = 38;
constexpr char kFont[] = "ComicGralNonCCF";

// Any style other than green or black, known or not, gets the red.
unsigned fallbackColour(const std::string& style) {
    if (style == Badge::GREEN) return 0x2E9E2A;
    if (style == Badge::BLACK) return 0x222222;
    return 0xD8262C;
}

} // namespace

Badge::Badge(int count, std::string style, bool scale9,
             std::shared_ptr<platform::display::TextureAtlas> atlas)
    : count_(std::max(count, 0)), style_(std::move(style)), scale9_(scale9) {
    // An atlas passed in takes precedence over the theme's.
    if (!atlas && theme) atlas = theme->getAtlas();
    auto texture = atlas ? atlas->getTexture("Controls/" + style_ + "_badge") : nullptr;
    if (!texture)
        bg_ = std::make_shared<platform::display::Quad>(kFallbackSize, kFallbackSize, fallbackColour(style_));
    else if (scale9_)
        bg_ = platform::display::Scale9Image::create(texture, {SCALE9_X, SCALE9_Y, SCALE9_SIZE, SCALE9_SIZE});
    else
        bg_ = platform::display::Image::create(texture);
    // Drawing waits for the stage, but `bg_` already exists, so `getWidth` works before the first
    // drawing. `dispose` needs the same "badge.draw" key to take the listener off.
    addEventListener(EventType::ADDED_TO_STAGE, platform::events::Owner(*this), "badge.draw",
                     [this] { updateView(); });
}

int Badge::getWidth() const {
    return int(std::floor(bg_->width()));
}

void Badge::updateView() {
    setBg();
    middleHook();
    setTextCounter();
}

void Badge::setBg() {
    addChild(bg_);
}

void Badge::setTextCounter() {
    // The previous number stays under the background, which `setBg` has just put on top of it.
    if (counter_) removeChild(counter_, platform::display::Removal::Dispose);
    // Sizes follow the background: on the 38 x 38 fallback the field is 34.2 x 34.2 and sits 2.66
    // down.
    const double w = bg_->width(), h = bg_->height();
    // Each drawing makes a new field and disposes of the old one, so a pointer taken from
    // `counter()` goes stale at the next redraw.
    counter_ = std::make_shared<platform::display::TextField>(
        w * 0.9, h * 0.9, std::to_string(count_),
        platform::display::TextFormat{.font = kFont, .size = 24, .color = 0xFFFFFF});
    counter_->setWordWrap(false);
    counter_->setAutoScale(true);
    counter_->setPosition(0, w * 0.07);
    addChild(counter_);
}

void Badge::performAction() {
    changeCount(std::max(count_ - 1, 0));
}

void Badge::changeCount(int count) {
    count_ = std::max(count, 0);
    updateView();
}

void Badge::dispose() {
    removeEventListener(EventType::ADDED_TO_STAGE, *this, "badge.draw");
    removeChildren(platform::display::Removal::Dispose);
    counter_.reset();
    DefaultView::dispose();
}

BadgeTimer::BadgeTimer(double timeLength, int count, std::shared_ptr<platform::display::TextureAtlas> atlas,
                       std::shared_ptr<platform::animation::Juggler> juggler)
    : Badge(count, RED, false, std::move(atlas)), timeLength_(timeLength), juggler_(std::move(juggler)),
      holder_(std::make_shared<platform::display::Sprite>()) {
    // The juggler is settled once, at construction. With none given and no current runtime, the
    // ring is still shown but is not added to any juggler.
    if (!juggler_)
        if (auto* runtime = core::bootstrap::Runtime::current()) juggler_ = runtime->jugglerPtr();
}

void BadgeTimer::middleHook() {
    addChild(holder_);
}

void BadgeTimer::performAction() {
    Badge::performAction();
    // The old ring goes first, so a second use restarts the countdown instead of stacking two
    // rings.
    dropRing();
    const auto& bg = background();
    ring_ = std::make_shared<core::view::LoadingDonut>(
        bg->height() * 0.45, 0, timeLength_,
        core::view::LoadingDonutStyle{.angle = 360,
                                      .fillColor = FILL_COLOR,
                                      .backgroundFillColor = BACKGROUND_COLOR,
                                      .borderColor = BORDER_COLOR});
    // The factors are slightly over a half, which pulls the ring up and left of true centre. A
    // ring 36 wide on a background 40 wide starts 20 - 19.44 = 0.56 from the background's left
    // edge.
    ring_->setPosition(bg->x() + bg->width() / 2 - ring_->width() * 0.54,
                       bg->y() + bg->height() / 2 - ring_->height() * 0.55);
    // A shared pointer captured here would make the ring own itself through its listener. The
    // comparison below also ignores an end event from a ring that has since been replaced.
    std::weak_ptr<core::view::LoadingDonut> weak = ring_;
    ring_->addEventListener(core::view::UIEvent::LOADING_DONUT_ANIMATION_END, *this, "badge.ring",
                            [this, weak] {
                                // The ring is still sending the event: it goes off the holder, and is freed
                                // once released.
                                if (weak.lock() == ring_) dropRing(platform::display::Removal::Keep);
                            });
    holder_->addChild(ring_);
    if (juggler_) juggler_->add(ring_);
}

void BadgeTimer::dropRing(platform::display::Removal how) {
    if (!ring_) return;
    // The member is emptied before the ring is detached, so a nested call returns at once, while
    // the local pointer keeps the ring alive until the end.
    auto ring = std::move(ring_);
    ring_.reset();
    ring->removeEventListener(core::view::UIEvent::LOADING_DONUT_ANIMATION_END, *this, "badge.ring");
    if (juggler_) juggler_->remove(ring.get());
    holder_->removeChild(ring, how);
}

void BadgeTimer::dispose() {
    // Must come before the base class cleanup: the ring's listener captures `this`, and the
    // juggler would otherwise still hold the ring.
    dropRing();
    holder_->removeChildren(platform::display::Removal::Dispose);
    Badge::dispose();
}

} // namespace game::theme::components
