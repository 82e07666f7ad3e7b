#pragma once
// Lays text out in a box: lines, positions, the box size after auto-sizing, the font size after
// shrink-to-fit. Pure computation over a `host::FontEngine`, so it runs headless and labels can
// be measured before anything is drawn.
//
// Contract:
// - Explicit line breaks: "\n", "\r\n" and a lone "\r".
// - Word wrap (when on and the width is not auto-sized) breaks at spaces; the spaces at a break
//   are dropped. A word wider than a whole line is broken between characters (at least one
//   character per line, so layout always ends).
// - Lines are `lineHeight` apart: the face's line skip plus `leading`. The text block is
//   (lines - 1) * lineHeight + the face's line height tall.
// - Alignment happens inside the box less its padding. A block taller than that starts at the
//   top whatever `vAlign` says (the bottom is cut when drawn); lines wider than the box keep their
//   alignment and are cut on both sides or on one.
// - Auto-size: HORIZONTAL sets the width from the widest line (no wrapping), VERTICAL the height
//   from the block (wrapping at the given width), BOTH_DIRECTIONS both (no wrapping). Sizes are
//   rounded up to whole pixels and include the padding.
// - Auto-scale (only when nothing is auto-sized) shrinks the font size, in whole pixels, to the
//   largest one at which the text fits the box; it never grows it. At size 1 it stops.
// - Line and run positions are whole pixels, so glyphs land on the pixel grid.

#include "platform/display/Geometry.h"
#include "platform/display/TextMarkup.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::host {
class FontEngine;
}

namespace platform::display {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
enum class AutoSize { None, Horizontal, Vertical, BothDirections };

/// How text looks.
struct TextFormat {
    std::string font; ///< face name; empty or unknown means the engine's default face
    double size = 12; ///< pixel em size
    unsigned color = 0xFFFFFF;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Center;
    bool bold = false;
    double leading = 0; ///< extra pixels between lines (may be negative)
    bool operator==(const TextFormat&) const = default;
};

/// The box the text goes into, and how it may adapt.
struct TextBox {
    double width = 0; ///< whole box, padding included (ignored when auto-sized)
    double height = 0;
    Padding padding;
    bool wordWrap = true;
    AutoSize autoSize = AutoSize::None;
    bool autoScale = false;
    bool operator==(const TextBox&) const = default;
};

/// A piece of a line drawn in one colour; `x` is relative to the box.
struct LayoutRun {
    std::string text;
    unsigned color = 0xFFFFFF;
    double x = 0;
    double width = 0;
};

struct LayoutLine {
    std::string text; ///< the whole line (without its break)
    double x = 0;     ///< left edge of the line in the box
    double y = 0;     ///< top of the line box in the box (baseline at y + ascent)
    double width = 0;
    std::vector<LayoutRun> runs;
};

struct TextLayoutResult {
    std::vector<LayoutLine> lines; ///< empty for empty text
    std::string face;              ///< the face actually used
    double fontSize = 0;           ///< the size actually used (after auto-scale)
    double width = 0;              ///< the box after auto-size
    double height = 0;
    double lineHeight = 0; ///< baseline to baseline
    double ascent = 0;
    double lineBoxHeight = 0; ///< the height of one line's box
    /// The area the lines cover, in the box's space (zero size for empty text).
    Rectangle textBounds;
    /// True when every line fits the box's inner width and the block its inner height.
    bool fits = true;
};

class TextLayout {
public:
    /// Lays out `spans` (their colour or the format's).
    static TextLayoutResult layout(host::FontEngine& fonts, const std::vector<TextSpan>& spans,
                                   const TextFormat& format, const TextBox& box);
    /// Lays out plain text in the format's colour.
    static TextLayoutResult layout(host::FontEngine& fonts, std::string_view text, const TextFormat& format,
                                   const TextBox& box);
};

} // namespace platform::display
