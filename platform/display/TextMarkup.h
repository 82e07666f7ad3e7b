#pragma once
// The small rich-text subset a text field understands in HTML mode: colour spans.
//
//     <font color='#ff0000'>red</font> and plain
//
// Rules:
// - `<font ...>` opens a span; its `color` attribute (single or double quotes, or none) is a '#'
//   followed by hexadecimal digits read as one number: "#0" is black, "#ff0000" red, and "#fff"
//   is 0x000FFF (a number, not CSS shorthand). Values above 0xFFFFFF keep their low 24 bits. A
//   `<font>` without a readable colour keeps the surrounding colour. Other attributes are ignored.
//   Tag and attribute names are case-insensitive.
// - `</font>` closes the innermost open span. Spans nest. Spans still open at the end run to the
//   end of the text.
// - Anything else in angle brackets (`<b>`, `<br>`, a stray `</font>`, an unterminated `<font`)
//   is shown as the text it is.
// - The entities &lt; &gt; &amp; &quot; &apos; are decoded; other '&' sequences stay as written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::display {

/// A piece of text with the colour it is drawn in; no colour means the field's own colour.
struct TextSpan {
    std::string text;
    std::optional<unsigned> color;
    bool operator==(const TextSpan&) const = default;
};

/// Splits marked-up text into spans (adjacent pieces of the same colour are merged; empty spans
/// are dropped). Never fails: malformed markup is shown as text.
std::vector<TextSpan> parseFontMarkup(std::string_view markup);

/// Reads "#h..." (hex digits after '#') as a colour number. None when it is not of that form.
std::optional<unsigned> parseHexColor(std::string_view text);

} // namespace platform::display
