#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/TextLayout.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform::host {
class FontEngine;
}

namespace platform::display {

class Texture;

/// Text on the display list: UTF-8 text in a box, in one face, size and colour, aligned, wrapped
/// or auto-sized (TextLayout describes the rules).
///
/// Contract:
/// - The text is rasterised into one texture of the box's pixel size the first time it is drawn
///   after a change of text, format or size, and drawn as one textured quad; frames without
///   changes reuse the texture. An empty text (or a box of no area) has no texture and draws
///   nothing.
/// - Unlike other display objects, `setWidth`/`setHeight` resize the box (the text keeps its font
///   size); `scaleX/Y` still scale everything. Bounds and hit tests cover the whole box.
/// - With an auto-size mode the auto-sized dimensions follow the text; they stay at their last
///   value when auto-size is switched back to NONE ("measure, then fix the size").
/// - `isHTML` (off by default) reads the text as colour-span markup (`<font color='#h'>`, see
///   TextMarkup.h); otherwise every character is shown as it is.
/// - Fonts come from the font engine installed with `setDefaultFontEngine` (the host does it at
///   start-up). An unknown face uses the default face (one warning). Without an engine text
///   measures 0 x 0 and draws nothing (one error).
/// - Measuring (`width`, `height`, `textBounds`, `layout`) needs no GL context.
///
///     auto title = TextField::create(400, 60, "BIENVENIDO", {.font = "ComicGralNonCCF", .size = 30});
///     title->setAutoSize(AutoSize::Vertical);
///     double h = title->height();   // grown to the wrapped text
class TextField : public DisplayObject {
public:
    /// Largest texture side drawn; a bigger box is cut (one warning per field).
    static constexpr int MAX_TEXTURE_SIZE = 4096;

    TextField(double width, double height, std::string text = {}, TextFormat format = {});
    [[nodiscard]] static std::shared_ptr<TextField> create(double width, double height, std::string text = {},
                                                           TextFormat format = {}) {
        return std::make_shared<TextField>(width, height, std::move(text), std::move(format));
    }

    /// The engine every text field measures and draws with.
    static void setDefaultFontEngine(std::shared_ptr<host::FontEngine> engine);
    [[nodiscard]] static const std::shared_ptr<host::FontEngine>& defaultFontEngine();
    /// Lays out text as a field with these settings would, without making one (control sizing).
    [[nodiscard]] static TextLayoutResult measureText(std::string_view text, const TextFormat& format,
                                                      const TextBox& box, bool isHTML = false);

    // -- content and format -------------------------------------------------------------------
    [[nodiscard]] const std::string& text() const { return text_; }
    void setText(std::string text);
    [[nodiscard]] const TextFormat& format() const { return format_; }
    void setFormat(TextFormat format);
    [[nodiscard]] const std::string& fontName() const { return format_.font; }
    void setFontName(std::string name);
    [[nodiscard]] double fontSize() const { return format_.size; }
    void setFontSize(double size);
    [[nodiscard]] unsigned color() const { return format_.color; }
    void setColor(unsigned rgb);
    [[nodiscard]] HAlign hAlign() const { return format_.hAlign; }
    void setHAlign(HAlign align);
    [[nodiscard]] VAlign vAlign() const { return format_.vAlign; }
    void setVAlign(VAlign align);
    [[nodiscard]] bool bold() const { return format_.bold; }
    void setBold(bool bold);
    [[nodiscard]] double leading() const { return format_.leading; }
    void setLeading(double pixels);
    [[nodiscard]] bool isHTML() const { return isHTML_; }
    void setIsHTML(bool value);

    // -- box ----------------------------------------------------------------------------------
    [[nodiscard]] AutoSize autoSize() const { return box_.autoSize; }
    void setAutoSize(AutoSize mode);
    [[nodiscard]] bool wordWrap() const { return box_.wordWrap; }
    void setWordWrap(bool value);
    /// Shrinks the font until the text fits the box (only while autoSize is NONE).
    [[nodiscard]] bool autoScale() const { return box_.autoScale; }
    void setAutoScale(bool value);
    [[nodiscard]] const Padding& padding() const { return box_.padding; }
    void setPadding(Padding padding);
    /// Draws the box's outline in the text colour (a layout aid).
    [[nodiscard]] bool border() const { return border_; }
    void setBorder(bool value);

    /// The box's size in the field's own space (after auto-sizing).
    [[nodiscard]] double boxWidth() const;
    [[nodiscard]] double boxHeight() const;
    /// Resizes the box so that the field's width in its parent becomes `value`.
    void setWidth(double value) override;
    void setHeight(double value) override;

    /// Where the glyphs' line boxes lie, in the field's own space (zero size for empty text).
    [[nodiscard]] Rectangle textBounds() const;
    [[nodiscard]] Rectangle textBounds(const DisplayObject* targetSpace) const;
    /// The current layout (lines, runs, the font size after auto-scale).
    [[nodiscard]] const TextLayoutResult& layout() const;

    /// The texture the text is drawn from (made on demand; null while there is nothing to draw).
    [[nodiscard]] std::shared_ptr<Texture> texture();

    [[nodiscard]] Rectangle getBounds(const DisplayObject* targetSpace) const override;
    void render(Painter& painter) override;
    void dispose() override;

private:
    void invalidate();
    void ensureLayout() const;
    void rasterize();

    std::string text_;
    TextFormat format_;
    TextBox box_;
    bool isHTML_ = false;
    bool border_ = false;
    bool warnedSize_ = false;

    mutable TextLayoutResult layout_;
    mutable bool layoutDirty_ = true;
    bool textureDirty_ = true;
    std::shared_ptr<Texture> texture_;
};

} // namespace platform::display
