#pragma once

#include "platform/controls/Control.h"
#include "platform/controls/TextFieldTextRenderer.h"

#include <memory>
#include <string>

namespace platform::controls {

/// A line (or, with word wrap and a width, a block) of text in the theme's look.
///
/// The text renderer is made from `textRendererFactory` (else the global default) when the
/// children are created; the theme usually chooses the factory by style name. The label measures
/// itself from its text; with an explicit width the text is laid out at that width.
class Label : public Control {
public:
    Label() = default;
    explicit Label(std::string text) : text_(std::move(text)) {}

    [[nodiscard]] const std::string& text() const { return text_; }
    void setText(std::string text);
    /// Breaks lines at the label's width (an explicit width or a finite maxWidth).
    [[nodiscard]] bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);

    [[nodiscard]] const TextRendererFactory& textRendererFactory() const { return factory_; }
    /// Replacing it after the children exist makes a new renderer.
    void setTextRendererFactory(TextRendererFactory factory);
    /// The renderer once the children exist.
    [[nodiscard]] const std::shared_ptr<TextFieldTextRenderer>& textRenderer() const { return renderer_; }

protected:
    void initialize() override;
    void draw() override;

private:
    void createRenderer();

    std::string text_;
    bool wordWrap_ = false;
    TextRendererFactory factory_;
    std::shared_ptr<TextFieldTextRenderer> renderer_;
};

} // namespace platform::controls
