/*
 * Builds the framed backgrounds of the social rows and tiles, in three views that all get their
 * frame from socialFrame. The photo frame remembers its own size, and whenever that size or the
 * photo changes, the photo is placed again from it. The two container views add fixed padding when
 * built and pass later sizes straight on to their image.
 */
#include "theme/components/FocusItem.h"

#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "theme/BaseTheme.h"
#include "theme/BaseThemeConfig.h"

#include <cmath>

namespace game::theme::components {

using platform::display::DisplayObject;
using platform::display::Removal;

namespace {

// Fill colours of the plain rectangles, used only when the theme yields no frame for a key.
constexpr unsigned kPlainPhotoFrame = 0xE8E8F0, kPlainGreenPhotoFrame = 0x7AC943;
constexpr unsigned kPlainItem = 0x2F5FA8, kPlainGreenItem = 0x3E8E2A, kPlainHeader = 0x23407A;

} // namespace

std::shared_ptr<DisplayObject> socialFrame(const core::view::DefaultView& view, const char* key, double width,
                                           double height, unsigned fallbackColour) {
    std::shared_ptr<DisplayObject> frame =
        view.theme ? view.theme->ownExtension.getCustomPanelTexture(key) : nullptr;
    // The quad is created at no less than 1 x 1, but the setters below still get the requested
    // size, just as for a themed frame.
    if (!frame)
        frame = platform::display::Quad::create(std::max(width, 1.0), std::max(height, 1.0), fallbackColour);
    frame->setWidth(width);
    frame->setHeight(height);
    return frame;
}

// -- FocusItem -------------------------------------------------------------------------------

FocusItem::FocusItem(const std::shared_ptr<platform::display::Texture>& photo) {
    container_ = socialFrame(*this, BaseThemeConfig::FOCUS_ITEM_TEXTURE, 0, 0, kPlainPhotoFrame);
    // Read back from the frame, because addPhoto places the photo from these two fields straight
    // away.
    frameWidth_ = container_->width();
    frameHeight_ = container_->height();
    addChild(container_);
    addPhoto(photo);
}

void FocusItem::addPhoto(const std::shared_ptr<platform::display::Texture>& photo) {
    if (!photo) return;
    // The old image goes first, so the frame holds at most one photo; the new one is added on top
    // of the frames.
    if (photo_) removeChild(photo_, Removal::Dispose);
    photo_ = platform::display::Image::create(photo);
    photo_->setTouchable(false);
    addChild(photo_);
    placePhoto();
}

void FocusItem::setContainerDimensions(double width, double height) {
    frameWidth_ = width;
    frameHeight_ = height;
    // The hidden frame is resized too, so toogleSelect can swap the two by visibility alone.
    for (const auto& frame : {container_, selectedContainer_}) {
        if (!frame) continue;
        frame->setWidth(width);
        frame->setHeight(height);
    }
    placePhoto();
}

void FocusItem::placePhoto() {
    if (!photo_) return;
    // The photo is stretched to the frame's proportions: a 100 x 50 frame gives an 80 x 40 photo
    // at (10, 5).
    photo_->setWidth(frameWidth_ * PHOTO_SCALE);
    photo_->setHeight(frameHeight_ * PHOTO_SCALE);
    photo_->setPosition((frameWidth_ - photo_->width()) / 2, (frameHeight_ - photo_->height()) / 2);
}

void FocusItem::toogleSelect(bool selected) {
    selected_ = selected;
    if (selected) {
        if (!selectedContainer_) {
            selectedContainer_ = socialFrame(*this, BaseThemeConfig::FOCUS_ITEM_SELECTED_TEXTURE, frameWidth_,
                                             frameHeight_, kPlainGreenPhotoFrame);
            addChild(selectedContainer_);
            // The green frame was just added above the photo and would cover it, so the photo
            // moves back to the top.
            if (photo_) setChildIndex(photo_, numChildren() - 1);
        }
        container_->setVisible(false);
        selectedContainer_->setVisible(true);
        return;
    }
    container_->setVisible(true);
    if (selectedContainer_) selectedContainer_->setVisible(false);
}

void FocusItem::dispose() {
    removeChildren(Removal::Dispose);
    container_.reset();
    selectedContainer_.reset();
    photo_.reset();
    DefaultView::dispose();
}

// -- FocusItemContainer ----------------------------------------------------------------------

FocusItemContainer::FocusItemContainer(double width, double height, bool selected) : selected_(selected) {
    // A width of 100.7 becomes 100 + 20 = 120, and the default of 0 still gives 20.
    const double w = std::trunc(width) + PADDING, h = std::trunc(height) + PADDING;
    image_ = selected ? socialFrame(*this, BaseThemeConfig::FOCUS_ITEM_CONTAINER_SELECTED_TEXTURE, w, h,
                                    kPlainGreenItem)
                      : socialFrame(*this, BaseThemeConfig::FOCUS_ITEM_CONTAINER_TEXTURE, w, h, kPlainItem);
    addChild(image_);
}

void FocusItemContainer::setContainerDimensions(double width, double height) {
    image_->setWidth(width);
    image_->setHeight(height);
}

void FocusItemContainer::dispose() {
    removeChildren(Removal::Dispose);
    image_.reset();
    DefaultView::dispose();
}

// -- HeaderItemContainer ---------------------------------------------------------------------

HeaderItemContainer::HeaderItemContainer(double width, double height) {
    image_ = socialFrame(*this, BaseThemeConfig::HEADER_ITEM_CONTAINER_TEXTURE, std::trunc(width) + PADDING,
                         std::trunc(height) + PADDING, kPlainHeader);
    addChild(image_);
}

void HeaderItemContainer::setContainerDimensions(double width, double height) {
    image_->setWidth(width);
    image_->setHeight(height);
}

void HeaderItemContainer::dispose() {
    // The child is disposed before the pointer is dropped. setContainerDimensions uses image_
    // unchecked, so it may only be called before this.
    removeChildren(Removal::Dispose);
    image_.reset();
    DefaultView::dispose();
}

} // namespace game::theme::components
