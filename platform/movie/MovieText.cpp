/*
 * Turns a text symbol into a display object that scripts can rewrite while the movie runs.
 * MovieText keeps the style and the current text, and hands both to a factory that makes the view
 * drawn as its child. A new text replaces that view rather than changing it.
 */
#include "platform/movie/MovieText.h"

#include "platform/display/TextField.h"

namespace platform::movie {

TextViewFactory textFieldViews() {
    return [](const Symbol& style, const std::string& text) -> std::shared_ptr<display::DisplayObject> {
        display::TextFormat format;
        format.font = style.font;
        format.size = style.fontSize;
        format.color = style.color;
        format.bold = style.bold;
        format.hAlign = style.align == "center"  ? display::HAlign::Center
                        : style.align == "right" ? display::HAlign::Right
                                                 : display::HAlign::Left;
        auto field = display::TextField::create(style.width, style.height, text, format);
        // One missing side is enough: a box of 200 x 0 also grows in both directions.
        if (style.width <= 0 || style.height <= 0) field->setAutoSize(display::AutoSize::BothDirections);
        return field;
    };
}

MovieText::MovieText(std::shared_ptr<const Symbol> style, TextViewFactory factory)
    : style_(std::move(style)), factory_(std::move(factory)), text_(style_->text) {}

std::shared_ptr<MovieText> MovieText::create(std::shared_ptr<const Symbol> style, TextViewFactory factory) {
    auto text = std::make_shared<MovieText>(std::move(style), std::move(factory));
    text->rebuild();
    return text;
}

void MovieText::setText(std::string text) {
    // An equal text is skipped only while a view exists; without one, the factory is asked again.
    if (text == text_ && view_) return;
    text_ = std::move(text);
    rebuild();
}

void MovieText::rebuild() {
    if (view_) {
        removeChild(view_.get(), display::Removal::Dispose);
        view_.reset();
    }
    if (factory_) {
        view_ = factory_(*style_, text_);
        if (view_) addChild(view_);
    }
    setRequiresRedraw();
}

} // namespace platform::movie
