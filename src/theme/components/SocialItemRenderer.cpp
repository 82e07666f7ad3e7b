/*
 * Drives a list row through its life and supplies the parts it is built from. initialize() has the
 * row created; each draw() commits a changed record, lays the row out and then saves its size. The
 * free functions make labels, strips, slices and icons from the theme's atlas, and the strips and
 * slices fall back to plain quads when a texture is not available.
 */
#include "theme/components/SocialItemRenderer.h"

#include "core/view/DefaultView.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/SliceImage.h"
#include "platform/display/TextureAtlas.h"
#include "theme/BaseTheme.h"

#include <cmath>

namespace game::theme::components {

using platform::display::DisplayObject;

SocialItem SocialItemRenderer::record() const {
    const auto* held = dataAs<SocialItem>();
    return held ? *held : nullptr;
}

// Needs to see the touch events in sequence: the first call with a Began touch stores its id and
// returns false, and only the end of that same touch returns true. An id of -1 means no touch is
// being followed. Where the finger lifts is not checked.
bool SocialItemRenderer::tapEnded(platform::display::TouchEvent& e) {
    if (touchId_ < 0) {
        if (auto* t = e.getTouch(this, platform::display::TouchPhase::Began)) touchId_ = t->id();
        return false;
    }
    if (e.getTouch(this, platform::display::TouchPhase::Ended, touchId_) == nullptr) return false;
    touchId_ = -1;
    return true;
}

void SocialItemRenderer::initialize() {
    createRow();
}

void SocialItemRenderer::draw() {
    if (isInvalid(INVALIDATION_DATA))
        if (auto held = record()) commitRecord(held);
    layoutRow();
    // Measured after layoutRow(), since the layout can change the row's size.
    if (auto* row = rowView(); row && (needsWidth() || needsHeight()))
        saveMeasurements(row->width(), row->height());
}

std::shared_ptr<platform::controls::Label> socialLabel(const std::string& style, const std::string& text) {
    auto label = std::make_shared<platform::controls::Label>();
    if (!style.empty()) label->setStyleName(style);
    label->setText(text);
    label->setTouchable(false);
    return label;
}

void fitLabel(platform::controls::Label& label, double maxWidth) {
    // Back to full scale first, or a refit would measure the already shrunken label. A label 200
    // wide with maxWidth 150 gets scale 0.75; a maxWidth of 0 or less sets no limit.
    label.setScale(1);
    label.validate();
    const double w = label.width();
    if (maxWidth > 0 && w > maxWidth) label.setScale(maxWidth / w);
}

namespace {

std::shared_ptr<platform::display::Texture> region(const core::view::DefaultView& view,
                                                   const std::string& name) {
    if (!view.theme || !view.theme->getAtlas()) return nullptr;
    return view.theme->getAtlas()->getTexture(name);
}

} // namespace

std::shared_ptr<DisplayObject> socialStrip(const core::view::DefaultView& view, const std::string& name,
                                           double first, double middle, bool vertical,
                                           unsigned fallbackColour) {
    if (auto texture = region(view, name)) {
        auto strip = platform::display::Scale3Image::create(
            texture, first, middle,
            vertical ? platform::display::Scale3Image::Direction::Vertical
                     : platform::display::Scale3Image::Direction::Horizontal);
        strip->setTouchable(false);
        return strip;
    }
    auto plain = platform::display::Quad::create(vertical ? 6 : 60, vertical ? 60 : 26, fallbackColour);
    plain->setTouchable(false);
    return plain;
}

std::shared_ptr<DisplayObject> socialSlice9(const core::view::DefaultView& view, const std::string& name,
                                            double x, double y, double w, double h, unsigned fallbackColour,
                                            double fallbackAlpha) {
    if (auto texture = region(view, name))
        return platform::display::Scale9Image::create(texture, {x, y, w, h});
    // Assumes equal borders on opposite sides: x = 10 and w = 20 give a quad 40 wide.
    auto plain = platform::display::Quad::create(2 * x + w, 2 * y + h, fallbackColour);
    plain->setAlpha(fallbackAlpha);
    return plain;
}

std::shared_ptr<DisplayObject> socialIcon(const core::view::DefaultView& view, const std::string& name) {
    auto texture = region(view, name);
    // Icons have no substitute, so callers must handle null.
    if (!texture) return nullptr;
    auto icon = platform::display::Image::create(texture);
    icon->setTouchable(false);
    return icon;
}

} // namespace game::theme::components
