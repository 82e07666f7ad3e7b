/*
 * Adds a header and an optional footer around scrolling content. initialize() creates both parts,
 * measureChrome() reports their heights as the room they need, and layoutChrome() pins them to the
 * top and bottom edges. The title is only stored by setTitle() and reaches the header in the next
 * draw().
 */
#include "platform/controls/Panel.h"

#include "platform/controls/Header.h"

#include <algorithm>

namespace platform::controls {

Panel::Panel() {
    setHorizontalScrollPolicy(ScrollPolicy::Off);
}

void Panel::setTitle(std::string title) {
    setAndInvalidate(title_, std::move(title), INVALIDATION_DATA);
}

void Panel::initialize() {
    ScrollContainer::initialize();
    header_ = headerFactory_ ? headerFactory_() : std::make_shared<Header>();
    if (header_) addChild(header_);
    if (footerFactory_) setFooter(footerFactory_());
}

// The old footer is disposed, so it cannot be shown again elsewhere; passing null just removes it.
void Panel::setFooter(std::shared_ptr<Control> footer) {
    if (footer_ == footer) return;
    if (footer_) footer_->removeFromParent(display::Removal::Dispose);
    footer_ = std::move(footer);
    if (footer_) addChild(footer_);
    invalidate(INVALIDATION_LAYOUT);
}

void Panel::draw() {
    // A header from a custom factory that is not a Header gets no title.
    if (auto* h = dynamic_cast<Header*>(header_.get())) h->setTitle(title_);
    ScrollContainer::draw();
}

Scroller::Chrome Panel::measureChrome(double width) {
    Chrome c;
    for (auto* part : {&header_, &footer_}) {
        if (!*part || !(*part)->visible()) continue;
        (*part)->setWidth(width);
        (*part)->validate();
        (part == &header_ ? c.top : c.bottom) = (*part)->height();
        c.width = std::max(c.width, (*part)->width());
    }
    return c;
}

void Panel::layoutChrome() {
    if (header_) {
        header_->setWidth(actualWidth());
        header_->validate();
        header_->setPosition(0, 0);
    }
    if (footer_) {
        // Width and validation come first because the bottom position depends on the resulting
        // height.
        footer_->setWidth(actualWidth());
        footer_->validate();
        footer_->setPosition(0, actualHeight() - (footer_->visible() ? footer_->height() : 0));
    }
}

} // namespace platform::controls
