/*
 * Provides the text-drawing control and the choice of factory that makes it. Setters only store
 * values and invalidate; draw then measures the text with the stored settings, saves the result as
 * the control's size and copies everything to one display text field. Measuring uses static
 * functions and never touches that field, so it also works before initialize has created it.
 */
#include "platform/controls/TextFieldTextRenderer.h"

#include "platform/display/TextField.h"

#include <algorithm>

namespace platform::controls {

namespace {
TextRendererFactory& defaultFactoryStorage() {
    // A function-local static is built on first use, so a factory can be installed even while
    // other global objects are still being constructed.
    static TextRendererFactory factory;
    return factory;
}
} // namespace

void setDefaultTextRendererFactory(TextRendererFactory factory) {
    // Affects only renderers created afterwards, since createTextRenderer looks the factory up on
    // each call.
    defaultFactoryStorage() = std::move(factory);
}

const TextRendererFactory& defaultTextRendererFactory() {
    return defaultFactoryStorage();
}

std::shared_ptr<TextFieldTextRenderer> createTextRenderer(const TextRendererFactory& own) {
    std::shared_ptr<TextFieldTextRenderer> r;
    if (own) r = own();
    // A factory that returns null counts as not set, so the choice falls through to the next one
    // and ends at the plain renderer.
    if (!r && defaultTextRendererFactory()) r = defaultTextRendererFactory()();
    if (!r) r = std::make_shared<TextFieldTextRenderer>();
    return r;
}

TextFieldTextRenderer::TextFieldTextRenderer() {
    format_.size = 20;
    format_.color = 0xFFFFFF;
    format_.hAlign = display::HAlign::Left;
    format_.vAlign = display::VAlign::Top;
}

TextFieldTextRenderer::~TextFieldTextRenderer() = default;

void TextFieldTextRenderer::setText(std::string text) {
    setAndInvalidate(text_, std::move(text), INVALIDATION_DATA);
}

void TextFieldTextRenderer::setTextFormat(display::TextFormat format) {
    setAndInvalidate(format_, std::move(format), INVALIDATION_STYLES);
}

void TextFieldTextRenderer::setFont(const std::string& face, double size, unsigned color) {
    // Starts from a copy of the current format so that the alignment and other fields survive.
    auto f = format_;
    f.font = face;
    f.size = size;
    f.color = color;
    setTextFormat(std::move(f));
}

void TextFieldTextRenderer::setWordWrap(bool v) {
    setAndInvalidate(wordWrap_, v, INVALIDATION_STYLES);
}

void TextFieldTextRenderer::setIsHTML(bool v) {
    setAndInvalidate(isHTML_, v, INVALIDATION_STYLES);
}

void TextFieldTextRenderer::setSnapToPixels(bool v) {
    snapToPixels_ = v;
    invalidate(INVALIDATION_LAYOUT);
}

void TextFieldTextRenderer::setLeftMargin(double v) {
    margins_.left = v;
    invalidate(INVALIDATION_STYLES);
}
void TextFieldTextRenderer::setRightMargin(double v) {
    margins_.right = v;
    invalidate(INVALIDATION_STYLES);
}
void TextFieldTextRenderer::setTopMargin(double v) {
    margins_.top = v;
    invalidate(INVALIDATION_STYLES);
}
void TextFieldTextRenderer::setBottomMargin(double v) {
    margins_.bottom = v;
    invalidate(INVALIDATION_STYLES);
}

display::TextBox TextFieldTextRenderer::boxFor(double width, double height) const {
    display::TextBox box;
    box.padding = margins_;
    // Wrapping needs a width to break at, so without one it is off whatever wordWrap_ says.
    box.wordWrap = wordWrap_ && !std::isnan(width);
    if (std::isnan(width)) {
        box.autoSize = display::AutoSize::BothDirections;
    } else if (std::isnan(height)) {
        box.width = width;
        box.autoSize = display::AutoSize::Vertical;
    } else {
        box.width = width;
        box.height = height;
        box.autoSize = display::AutoSize::None;
    }
    return box;
}

display::Rectangle TextFieldTextRenderer::measureText(double width) const {
    // One line first: a text that fits stays as narrow as it is.
    const auto natural = display::TextField::measureText(text_, format_, boxFor(kNaN, kNaN), isHTML_);
    // Say the text is 180 wide on one line. A limit of 300 returns 180; a limit of 120 with word
    // wrap measures again at 120 and gets a taller box; the same limit without word wrap still
    // returns 180.
    if (std::isnan(width) || natural.width <= width || !wordWrap_)
        return {0, 0, natural.width, natural.height};
    const auto wrapped = display::TextField::measureText(text_, format_, boxFor(width, kNaN), isHTML_);
    return {0, 0, wrapped.width, wrapped.height};
}

void TextFieldTextRenderer::initialize() {
    // Created with no size; draw sets its size and the remaining settings.
    field_ = display::TextField::create(0, 0, text_, format_);
    field_->setTouchable(false);
    addChild(field_);
}

void TextFieldTextRenderer::draw() {
    // The width the text may take: the explicit one, else the maximum (only where lines wrap).
    const double limit = !needsWidth() ? explicitWidth() : std::isfinite(maxWidth()) ? maxWidth() : kNaN;
    const auto size = measureText(limit);
    saveMeasurements(size.width, size.height);

    field_->setIsHTML(isHTML_);
    field_->setFormat(format_);
    field_->setText(text_);
    // The field must not resize itself: its size comes from the control, which may be larger than
    // the text when set explicitly.
    field_->setAutoSize(display::AutoSize::None);
    field_->setWordWrap(wordWrap_);
    field_->setPadding(margins_);
    // Read after saveMeasurements, so that the field gets the size settled in this draw.
    field_->setWidth(actualWidth());
    field_->setHeight(actualHeight());
    field_->setPosition(0, 0);
}

void TextFieldTextRenderer::dispose() {
    if (isDisposed()) return;
    field_.reset();
    Control::dispose();
}

} // namespace platform::controls
