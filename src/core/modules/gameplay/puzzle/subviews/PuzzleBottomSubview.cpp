/*
 * Draws the progress bar of ordered tiles and keeps it in step with the count. The centre area is
 * built as one group of container, clipped fill, counter and caption, which hangs in the base
 * class's centre sprite. Progress is shown by widening the fill's clip rectangle, not by scaling
 * the picture. The last numbers are kept apart from the drawing, so an update may come before the
 * bar is built and is applied at the end of the build.
 */
#include "core/modules/gameplay/puzzle/subviews/PuzzleBottomSubview.h"

#include "core/modules/gameplay/puzzle/PuzzleView.h"
#include "core/services/assets/AssetsManager.h"
#include "platform/animation/Juggler.h"
#include "platform/animation/Property.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <algorithm>

namespace game::core::modules::gameplay {

namespace {

using platform::animation::Property;
using platform::display::Sprite;

// Pairs getter and setter so that a tween can drive the clip's width like a plain number.
const Property<Sprite> CLIP_WIDTH{&Sprite::clipRectWidth, &Sprite::setClipRectWidth};

constexpr char GAMEPLAY_ATLAS[] = "ui.theme.extensiongameplay_extension";
constexpr double CONTAINER_DROP = 5;
constexpr double CAPTION_X = 40;
// The caption keeps one line over a short fill.
constexpr double MIN_CAPTION_WIDTH = 200;
constexpr double COUNTER_SIZE = 30;
constexpr double WIDENER_SHARE = 1.1;

// Gives null when there is no asset manager, so callers test the result before using it.
std::shared_ptr<platform::display::Image> gameplayPicture(const char* name) {
    const auto& assets = core::view::DefaultView::_assetManager;
    return assets ? assets->getImageFromAtlas(GAMEPLAY_ATLAS, name) : nullptr;
}

} // namespace

PuzzleBottomSubview::~PuzzleBottomSubview() = default;

std::string PuzzleBottomSubview::counterText(int found, int total) const {
    const auto* view = dynamic_cast<const PuzzleView*>(mainView);
    // An empty translation falls back to the English word, so 3 and 12 then read "3 of 12".
    std::string of = view ? view->text("de") : "";
    if (of.empty()) of = "of";
    return std::to_string(found) + " " + of + " " + std::to_string(total);
}

std::shared_ptr<platform::display::DisplayObject> PuzzleBottomSubview::drawBottomPanelCenterArea() {
    auto centre = GamePlayBottomSubview::drawBottomPanelCenterArea();
    group_ = Sprite::create();
    container_ = gameplayPicture("Controls/progressbar_container");
    if (container_) {
        container_->setY(CONTAINER_DROP);
        group_->addChild(container_);
    }
    fill_ = Sprite::create();
    if (auto picture = gameplayPicture("Controls/progressbar")) {
        // Full width of the fill, on which the progress is later measured. If the picture is
        // missing from the first build it stays 0, and updates then change the text alone.
        fillWidth_ = picture->width();
        fill_->addChild(picture);
        const double cw = container_ ? container_->width() : fillWidth_;
        const double ch = container_ ? container_->height() : picture->height();
        // Centres the fill in the container. With a container of 400 by 60 and a fill of 380 by
        // 40, x is 10 and y is 5 + 10 = 15. Without a container the fill's own size is used and
        // both offsets are 0.
        fill_->setX((cw - picture->width()) / 2);
        fill_->setY((container_ ? CONTAINER_DROP : 0) + (ch - picture->height()) / 2);
        // Starts as a sliver 1 wide, the same minimum that updatePiecesFoundCounter keeps.
        fill_->setClipRect(platform::display::Rectangle{0, 0, 1, picture->height()});
    }
    group_->addChild(fill_);
    counter_ = platform::display::TextField::create(std::max(fillWidth_, MIN_CAPTION_WIDTH),
                                                    OBJECTS_COUNTER_HEIGHT, counterText(0, 0),
                                                    {.font = "ComicGralNonCCF",
                                                     .size = COUNTER_SIZE,
                                                     .color = 0xFFFFFF,
                                                     .hAlign = platform::display::HAlign::Right});
    counter_->setX(fill_->x());
    // Lines up the middles of counter and fill. The counter is taller, so its y may be negative: a
    // fill at 15 with a height of 40 gives 15 + 20 − 40 = −5.
    counter_->setY(fill_->y() + fill_->height() / 2 - OBJECTS_COUNTER_HEIGHT / 2);
    group_->addChild(counter_);
    const auto* view = dynamic_cast<const PuzzleView*>(mainView);
    std::string caption = view ? view->text("pieces") : "";
    if (caption.empty()) caption = "pieces";
    levelMessage_ = platform::display::TextField::create(std::max(fillWidth_ - CAPTION_X, MIN_CAPTION_WIDTH),
                                                         OBJECTS_COUNTER_HEIGHT, caption,
                                                         {.font = "ComicGralNonCCF",
                                                          .size = COUNTER_SIZE,
                                                          .color = 0xFFFFFF,
                                                          .hAlign = platform::display::HAlign::Left});
    levelMessage_->setX(CAPTION_X);
    levelMessage_->setY(counter_->y());
    group_->addChild(levelMessage_);
    auto widener = platform::display::Quad::create(1, 1);
    widener->setAlpha(0.01);
    // Measured before the quad is added. A group 400 wide puts the nearly invisible quad at 440,
    // which stretches the group's bounds to 441 when its left edge is at 0.
    widener->setX(group_->width() * WIDENER_SHARE);
    group_->addChild(widener);
    if (auto* sprite = dynamic_cast<Sprite*>(centre.get())) sprite->addChild(group_);
    // Applies numbers that arrived before the counter existed; a total of 0 leaves the text built
    // above.
    if (total_ > 0) updatePiecesFoundCounter(found_, total_);
    return centre;
}

void PuzzleBottomSubview::updatePiecesFoundCounter(int difsFound, int totalDifsToFind) {
    // Stored ahead of the early return, because drawBottomPanelCenterArea reads both values when
    // it builds the bar.
    found_ = difsFound;
    total_ = totalDifsToFind;
    if (!counter_ || !fill_) return; // shown once the bar is built
    counter_->setText(counterText(difsFound, totalDifsToFind));
    // Also keeps the division below from a total of 0.
    if (fillWidth_ <= 0 || totalDifsToFind <= 0) return;
    const double share = std::clamp(double(difsFound) / totalDifsToFind, 0.0, 1.0);
    // For 3 of 12 and a full width of 380 the share is 0.25 and the clip 95 wide. With no tile
    // ordered the width is 1, not 0, and a count above the total stops at the full width.
    const double width = std::max(1.0, fillWidth_ * share);
    if (auto* j = juggler()) {
        // A tween still running from the previous tile would set the same width as the new one, so
        // it goes first; the new one starts from the width reached so far.
        j->removeTweens(*fill_);
        j->tween(fill_, PROGRESS_TIME, {{CLIP_WIDTH, width}},
                 {.transition = "easeOutElastic", .owner = *this});
    } else {
        // Without a juggler there is nothing to drive a tween, so the final width is set at once.
        fill_->setClipRectWidth(width);
    }
}

void PuzzleBottomSubview::dispose() {
    // The tween must go before the fill it writes to is disposed with the group.
    if (auto* j = juggler(); j && fill_) j->removeTweens(*fill_);
    if (group_) group_->removeFromParent(platform::display::Removal::Dispose);
    group_.reset();
    container_.reset();
    fill_.reset();
    // With the counter gone, a late updatePiecesFoundCounter only stores its numbers, and a bar
    // built again would show them.
    counter_.reset();
    levelMessage_.reset();
    GamePlayBottomSubview::dispose();
}

} // namespace game::core::modules::gameplay
