#pragma once

#include "platform/controls/Control.h"
#include "platform/display/TextLayout.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::display {
class TextField;
}

namespace platform::controls {

/// The text part of labels, buttons and alerts: a display-list text field with a format, margins,
/// optional word wrap and, only where asked for, the colour-span markup.
///
/// It is itself a control with style names, so the theme can skin a text renderer by name (the
/// card description style). Sizing: without an explicit width it is as wide as its text (no
/// wrapping), up to `maxWidth`; with a width (or a finite `maxWidth`) and `wordWrap`, lines
/// break at that width and the height follows. Margins are kept free inside the box on each side.
///
/// `isHTML` false (the default) shows the text exactly as given, angle brackets included; true
/// reads `<font color='#hex'>…</font>` spans (display/TextMarkup.h). Keep it off for any text that
/// comes from outside the game (names of people).
class TextFieldTextRenderer : public Control {
public:
    TextFieldTextRenderer();
    ~TextFieldTextRenderer() override;

    [[nodiscard]] const std::string& text() const { return text_; }
    void setText(std::string text);

    [[nodiscard]] const display::TextFormat& textFormat() const { return format_; }
    /// Font face name, size, colour and alignment. The vertical alignment is always top: the
    /// renderer is as tall as its text unless given a height.
    void setTextFormat(display::TextFormat format);
    /// Shorthand for the common three.
    void setFont(const std::string& face, double size, unsigned color);

    /// Kept for the theme's settings: every face of the game is embedded, so this only records
    /// the wish.
    [[nodiscard]] bool embedFonts() const { return embedFonts_; }
    void setEmbedFonts(bool v) { embedFonts_ = v; }
    [[nodiscard]] bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    [[nodiscard]] bool isHTML() const { return isHTML_; }
    void setIsHTML(bool v);
    /// Kept for the theme's settings: lines are always laid out on whole pixels of the box (the
    /// containers place labels at whole positions where it matters).
    [[nodiscard]] bool snapToPixels() const { return snapToPixels_; }
    void setSnapToPixels(bool v);

    [[nodiscard]] double leftMargin() const { return margins_.left; }
    [[nodiscard]] double rightMargin() const { return margins_.right; }
    [[nodiscard]] double topMargin() const { return margins_.top; }
    [[nodiscard]] double bottomMargin() const { return margins_.bottom; }
    void setLeftMargin(double v);
    void setRightMargin(double v);
    void setTopMargin(double v);
    void setBottomMargin(double v);

    /// The size the text needs at `width` (NaN: unbounded, no wrapping), margins included.
    [[nodiscard]] display::Rectangle measureText(double width) const;
    /// The display text field (after the children were created), for tests and special effects.
    [[nodiscard]] const std::shared_ptr<display::TextField>& textField() const { return field_; }

    void dispose() override;

protected:
    void initialize() override;
    void draw() override;

private:
    [[nodiscard]] display::TextBox boxFor(double width, double height) const;

    std::string text_;
    display::TextFormat format_;
    display::Padding margins_;
    bool embedFonts_ = true;
    bool wordWrap_ = false;
    bool isHTML_ = false;
    bool snapToPixels_ = true;
    std::shared_ptr<display::TextField> field_;
};

/// Makes a text renderer for a control that shows text.
using TextRendererFactory = std::function<std::shared_ptr<TextFieldTextRenderer>()>;

/// The factory every control uses unless it has its own (the theme installs one). Without any,
/// a plain TextFieldTextRenderer.
void setDefaultTextRendererFactory(TextRendererFactory factory);
[[nodiscard]] const TextRendererFactory& defaultTextRendererFactory();
/// `own` when set, else the default factory, else a plain renderer; never null.
[[nodiscard]] std::shared_ptr<TextFieldTextRenderer> createTextRenderer(const TextRendererFactory& own);

} // namespace platform::controls
