/*
 * Keeps a tile's picture and optional cover as children of one sprite, with the cover on top while
 * it exists. Both positions start at the home index, so a new tile counts as correct until its
 * actual position is changed.
 */
#include "core/modules/gameplay/puzzle/PuzzleTile.h"

#include "platform/display/Image.h"
#include "platform/display/SliceImage.h"

#include <utility>

namespace game::core::modules::gameplay {

PuzzlePiece::PuzzlePiece(std::shared_ptr<platform::display::Image> picture, unsigned homeIndex)
    : correctPosition(homeIndex), actualPosition(homeIndex), picture_(std::move(picture)) {
    if (picture_) addChild(picture_);
    setTouchable(false);
}

PuzzlePiece::~PuzzlePiece() = default;

void PuzzlePiece::setCover(std::shared_ptr<platform::display::Scale9Image> cover) {
    // The old cover goes first, so a tile never holds two; passing null just removes it.
    if (cover_) cover_->removeFromParent(platform::display::Removal::Dispose);
    cover_ = std::move(cover);
    if (!cover_) return;
    if (picture_) cover_->setSize(picture_->width(), picture_->height());
    addChild(cover_);
}

void PuzzlePiece::setImage() {
    if (cover_) cover_->removeFromParent(platform::display::Removal::Dispose);
    cover_.reset();
    if (picture_) addChild(picture_);
}

void PuzzlePiece::changeCursor() {
    setUseHandCursor(true);
}

void PuzzlePiece::dispose() {
    removeEventListeners();
    if (cover_) cover_->removeFromParent(platform::display::Removal::Dispose);
    if (picture_) picture_->removeFromParent(platform::display::Removal::Dispose);
    cover_.reset();
    // With both pointers reset, a repeated call skips the children.
    picture_.reset();
    Sprite::dispose();
}

} // namespace game::core::modules::gameplay
