/*
 * Shows text through a renderer child and takes its own size from it. The setters only store and
 * invalidate; draw() passes the values on and needs the renderer that initialize() creates.
 */
#include "platform/controls/Label.h"

namespace platform::controls {

void Label::setText(std::string text) {
    setAndInvalidate(text_, std::move(text), INVALIDATION_DATA);
}

void Label::setWordWrap(bool v) {
    setAndInvalidate(wordWrap_, v, INVALIDATION_STYLES);
}

void Label::setTextRendererFactory(TextRendererFactory factory) {
    factory_ = std::move(factory);
    if (isInitialized()) createRenderer();
    invalidate(INVALIDATION_TEXT_RENDERER);
}

// The old renderer is disposed first, otherwise both would remain as children.
void Label::createRenderer() {
    if (renderer_) renderer_->removeFromParent(display::Removal::Dispose);
    renderer_ = createTextRenderer(factory_);
    addChild(renderer_);
}

void Label::initialize() {
    createRenderer();
}

void Label::draw() {
    renderer_->setText(text_);
    if (wordWrap_) renderer_->setWordWrap(true);
    renderer_->setMaxWidth(maxWidth());
    // NaN lets the renderer measure that side from the text; validation must precede the size
    // readings below.
    renderer_->setWidth(needsWidth() ? kNaN : explicitWidth());
    renderer_->setHeight(needsHeight() ? kNaN : explicitHeight());
    renderer_->validate();
    saveMeasurements(renderer_->width(), renderer_->height());
}

} // namespace platform::controls
