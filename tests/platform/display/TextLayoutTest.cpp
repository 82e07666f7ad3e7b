/*
 * Checks text layout through the lines, bounds, font size and fit flag it returns, using a fake
 * font engine so that widths and heights can be worked out by hand. A test builds a format and a
 * box with the helpers, changes the few fields it is about, calls TextLayout::layout and compares
 * the result with arithmetic on the fake metrics. Each test creates its own engine. At another
 * size s a character is s / 2 wide and a line s tall, while the gap between lines stays 2 px.
 */
#include "platform/display/TextLayout.h"

#include "platform/host/Log.h"
#include "tests/support/FakeFontEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform::display {
namespace {

using test_support::FakeFontEngine;

// Size 10 in the fake engine: 5 px a character, lines 10 px tall and 12 px apart.
constexpr double kSize = 10;
constexpr double kChar = 5;
constexpr double kLineSkip = 12;

TextFormat format(HAlign h = HAlign::Left, VAlign v = VAlign::Top) {
    TextFormat f;
    f.font = "Mono";
    f.size = kSize;
    f.hAlign = h;
    f.vAlign = v;
    return f;
}

// Zero is a usable size here: tests of automatic sizing pass 0 x 0 and expect the layout to
// replace it.
TextBox box(double w, double h, bool wrap = true, AutoSize autoSize = AutoSize::None) {
    TextBox b;
    b.width = w;
    b.height = h;
    b.wordWrap = wrap;
    b.autoSize = autoSize;
    return b;
}

// Drops geometry and runs, so a failed comparison prints just the line strings.
std::vector<std::string> lineTexts(const TextLayoutResult& r) {
    std::vector<std::string> out;
    for (const auto& l : r.lines)
        out.push_back(l.text);
    return out;
}

// One row of the wrap table. The name is printed on failure; the width is in pixels, so 20 has
// room for four characters.
struct WrapCase {
    const char* name;
    std::string text;
    double width;
    bool wrap;
    std::vector<std::string> lines;
};

TEST(TextLayout, BreaksLinesAtSpacesNewlinesAndInsideLongWords) {
    // A 30 px box holds six characters, so "hello world" (55 px) breaks at its space. In a 20 px
    // box "cdefghij" is split four and four, and "kl" starts a new line because "ghij" already
    // fills the width. CRLF counts as one line end and must not add an empty line.
    const WrapCase cases[] = {
        {"fits on one line", "hello world", 100, true, {"hello world"}},
        {"wraps at the space", "hello world", 30, true, {"hello", "world"}},
        {"spaces at a break are dropped", "aa    bb", 20, true, {"aa", "bb"}},
        {"a long word breaks by characters", "aaaaaaaaaa", 20, true, {"aaaa", "aaaa", "aa"}},
        {"long word between short ones", "ab cdefghij kl", 20, true, {"ab", "cdef", "ghij", "kl"}},
        {"accents are one character each", "ñññññ", 10, true, {"ññ", "ññ", "ñ"}},
        {"explicit newlines, empty line kept", "a\nb\n\nc", 100, false, {"a", "b", "", "c"}},
        {"CRLF and lone CR", "a\r\nb\rc", 100, true, {"a", "b", "c"}},
        {"no wrap keeps one long line", "hello world again", 20, false, {"hello world again"}},
        {"newline inside wrapped text", "one two\nthree", 35, true, {"one two", "three"}},
        {"trailing spaces do not make a line", "abc   ", 15, true, {"abc   "}},
        {"zero width: one character per line", "abc", 0, true, {"a", "b", "c"}},
        {"leading spaces of a paragraph kept", "  ab", 100, true, {"  ab"}},
    };
    FakeFontEngine fonts;
    for (const auto& c : cases) {
        // The 500 px height is more than these cases need, so only the width decides the breaks.
        const auto r = TextLayout::layout(fonts, c.text, format(), box(c.width, 500, c.wrap));
        EXPECT_EQ(lineTexts(r), c.lines) << c.name;
        for (const auto& line :
             r.lines) { // a wrapped line is only wider than the box when it is one character
            // Trailing spaces may also stick out: "abc   " is 30 px in a 15 px box. The count is
            // tested first because back() is undefined on an empty string, and it counts
            // characters rather than bytes, so a lone "ñ" is skipped.
            if (c.wrap && countChars(line.text) > 1 && line.text.back() != ' ') {
                EXPECT_LE(line.width, c.width) << c.name;
            }
        }
    }
}

TEST(TextLayout, WiderTextMeasuresWiderAndLinesStackByLineSkip) {
    FakeFontEngine fonts;
    // With both directions sized automatically the 0 x 0 box sets no limit, so the widths are the
    // text's own: 15 and 30 px.
    const auto narrow =
        TextLayout::layout(fonts, "abc", format(), box(0, 0, false, AutoSize::BothDirections));
    const auto wide =
        TextLayout::layout(fonts, "abcdef", format(), box(0, 0, false, AutoSize::BothDirections));
    EXPECT_GT(wide.width, narrow.width);
    EXPECT_DOUBLE_EQ(wide.lines[0].width, 6 * kChar);

    const auto three = TextLayout::layout(fonts, "a\nb\nc", format(), box(100, 100));
    ASSERT_EQ(three.lines.size(), 3u);
    EXPECT_DOUBLE_EQ(three.lines[1].y - three.lines[0].y, kLineSkip);
    // The last line adds its height, not a full line skip: 2 * 12 + 10 = 34, where three skips
    // would give 36.
    EXPECT_DOUBLE_EQ(three.textBounds.height, 2 * kLineSkip + kSize);

    TextFormat spaced = format();
    // Leading is added to the line skip, so the second line starts 16 px below the first.
    spaced.leading = 4;
    const auto leading = TextLayout::layout(fonts, "a\nb", spaced, box(100, 100));
    EXPECT_DOUBLE_EQ(leading.lines[1].y - leading.lines[0].y, kLineSkip + 4);
}

TEST(TextLayout, AlignsInsideTheBoxLessPadding) {
    struct Case {
        HAlign h;
        VAlign v;
        double x, y; // expected line origin for "abcd" (20 x 10) in a 100 x 50 box padded 10/0/4/6
    };
    // Padding leaves a 90 x 40 area starting at (10, 4). Centred text starts at 10 + 35 = 45 and 4
    // + 15 = 19; right and bottom alignment give 80 and 34.
    const Case cases[] = {
        {HAlign::Left, VAlign::Top, 10, 4},
        {HAlign::Center, VAlign::Center, 10 + (90 - 20) / 2.0, 4 + (40 - 10) / 2.0},
        {HAlign::Right, VAlign::Bottom, 100 - 20, 50 - 6 - 10},
    };
    FakeFontEngine fonts;
    for (const auto& c : cases) {
        TextBox b = box(100, 50);
        b.padding = {10, 0, 4, 6};
        const auto r = TextLayout::layout(fonts, "abcd", format(c.h, c.v), b);
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_DOUBLE_EQ(r.lines[0].x, std::round(c.x));
        EXPECT_DOUBLE_EQ(r.lines[0].y, std::round(c.y));
        EXPECT_EQ(r.textBounds, (Rectangle{r.lines[0].x, r.lines[0].y, 20, 10}));
    }
}

// Four lines need 3 * 12 + 10 = 46 px. Plain bottom alignment would put the first at 20 - 46 =
// -26, above the box; the origin is held at 0 instead and the overflow shows in fits.
TEST(TextLayout, BlockTallerThanTheBoxStartsAtTheTop) {
    FakeFontEngine fonts;
    const auto r =
        TextLayout::layout(fonts, "a\nb\nc\nd", format(HAlign::Left, VAlign::Bottom), box(100, 20));
    EXPECT_DOUBLE_EQ(r.lines[0].y, 0);
    EXPECT_FALSE(r.fits);
}

// Growing the width overrides word wrap, so Horizontal and BothDirections give one line. A grown
// dimension includes the padding: 65 + 4 = 69 px wide, or 34 + 4 = 38 px tall for Vertical, which
// keeps the 30 px width.
TEST(TextLayout, AutoSizeModesChangeTheSpecifiedDimensions) {
    FakeFontEngine fonts;
    const std::string text = "one two three"; // 13 characters: 65 px on one line
    struct Case {
        AutoSize mode;
        double width, height;
        std::size_t lines;
    };
    // The box is 30 x 100 with padding 2 on every side; wrapping at 26 px gives "one", "two",
    // "three" (15, 15 and 25 px).
    const Case cases[] = {
        {AutoSize::None, 30, 100, 3},
        {AutoSize::Horizontal, 65 + 4, 100, 1},
        {AutoSize::Vertical, 30, 2 * kLineSkip + kSize + 4, 3},
        {AutoSize::BothDirections, 65 + 4, kSize + 4, 1},
    };
    for (const auto& c : cases) {
        TextBox b = box(30, 100, true, c.mode);
        b.padding = Padding::all(2);
        const auto r = TextLayout::layout(fonts, text, format(), b);
        EXPECT_DOUBLE_EQ(r.width, c.width) << int(c.mode);
        EXPECT_DOUBLE_EQ(r.height, c.height) << int(c.mode);
        EXPECT_EQ(r.lines.size(), c.lines) << int(c.mode);
        // A box grown to its text must report a fit; for None the first operand is true, so fits
        // is not checked.
        EXPECT_TRUE(c.mode == AutoSize::None || r.fits);
    }
}

TEST(TextLayout, AutoScaleShrinksToTheLargestFittingSize) {
    FakeFontEngine fonts;
    TextFormat f = format();
    f.size = 20;
    TextBox b = box(50, 12, /*wrap*/ false);
    b.autoScale = true;
    const auto r = TextLayout::layout(fonts, "hello world", f, b); // 11 characters of size/2
    EXPECT_TRUE(r.fits);
    // Eleven characters at size s are 5.5 * s wide, so 50 px allows 9.09 and the whole size 9 is
    // expected.
    EXPECT_DOUBLE_EQ(r.fontSize, std::floor(50 * 2 / 11.0));
    // One size up would not fit.
    f.size = r.fontSize + 1;
    // Scaling is off so that size 10 is laid out as given: 55 px in a 50 px box.
    b.autoScale = false;
    EXPECT_FALSE(TextLayout::layout(fonts, "hello world", f, b).fits);

    // With wrapping the height limits it: two lines at size s need s + 2 + s <= 30.
    f.size = 40;
    // At size 14 the nine characters would take 63 px on one line, over 40, so the text wraps at
    // its space.
    TextBox wrapped = box(40, 30, true);
    wrapped.autoScale = true;
    const auto w = TextLayout::layout(fonts, "abcd efgh", f, wrapped);
    EXPECT_TRUE(w.fits);
    EXPECT_EQ(w.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(w.fontSize, (30 - 2) / 2); // "abcd" / "efgh": two lines of s px, 2 px apart
    EXPECT_LE(w.textBounds.bottom(), 30);
}

TEST(TextLayout, AutoScaleKeepsAFittingSizeAndIsOffWhileAutoSizing) {
    FakeFontEngine fonts;
    TextFormat f = format();
    f.size = 20;
    TextBox b = box(500, 100, false);
    b.autoScale = true;
    EXPECT_DOUBLE_EQ(TextLayout::layout(fonts, "short", f, b).fontSize, 20);

    // Horizontal sizing widens the box to 5 * 10 = 50 px and takes precedence over scaling, so the
    // size stays 20 although the box began at 10 x 10.
    TextBox sized = box(10, 10, false, AutoSize::Horizontal);
    sized.autoScale = true;
    const auto r = TextLayout::layout(fonts, "hello", f, sized);
    EXPECT_DOUBLE_EQ(r.fontSize, 20);
    EXPECT_DOUBLE_EQ(r.width, 50);
}

TEST(TextLayout, ColourSpansBecomeRunsAtTheirOffsets) {
    FakeFontEngine fonts;
    // The middle span crosses the line break, so it yields one run on each line; having no colour,
    // it takes the format's.
    const std::vector<TextSpan> spans = {{"ab", 0xFF0000u}, {"cd ef", std::nullopt}, {"gh", 0x00FF00u}};
    TextFormat f = format();
    f.color = 0x123456;
    const auto r = TextLayout::layout(fonts, spans, f, box(35, 100)); // 7 characters a line
    ASSERT_EQ(lineTexts(r), (std::vector<std::string>{"abcd", "efgh"}));
    ASSERT_EQ(r.lines[0].runs.size(), 2u);
    EXPECT_EQ(r.lines[0].runs[0].color, 0xFF0000u);
    EXPECT_EQ(r.lines[0].runs[1].text, "cd");
    EXPECT_EQ(r.lines[0].runs[1].color, 0x123456u);
    // A run's x includes the line's x rather than being relative to it.
    EXPECT_DOUBLE_EQ(r.lines[0].runs[1].x, r.lines[0].x + 2 * kChar);
    ASSERT_EQ(r.lines[1].runs.size(), 2u);
    EXPECT_EQ(r.lines[1].runs[0].text, "ef");
    EXPECT_EQ(r.lines[1].runs[1].color, 0x00FF00u);
    EXPECT_DOUBLE_EQ(r.lines[1].runs[1].x, r.lines[1].x + 2 * kChar);
}

TEST(TextLayout, EmptyTextHasNoLinesAndZeroBounds) {
    FakeFontEngine fonts;
    TextBox b = box(0, 0, true, AutoSize::BothDirections);
    b.padding = Padding::all(3);
    const auto r = TextLayout::layout(fonts, "", format(), b);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(r.textBounds, Rectangle{});
    // With no text the automatic size is the padding alone: 3 + 3 = 6.
    EXPECT_DOUBLE_EQ(r.width, 6);
    EXPECT_DOUBLE_EQ(r.height, 6);
}

TEST(TextLayout, NonFiniteInputsCountAsZero) {
    FakeFontEngine fonts;
    const double nan = std::nan("");
    TextFormat f = format();
    f.leading = nan;
    f.size = nan;
    TextBox b = box(nan, std::numeric_limits<double>::infinity());
    b.padding.left = nan;
    const auto r = TextLayout::layout(fonts, "ab cd", f, b);
    // NaN is unequal to any number, so these checks also fail if one gets through. The font size
    // ends at 1, not 0.
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(r.height, 0);
    EXPECT_EQ(r.fontSize, 1);
    ASSERT_FALSE(r.lines.empty());
    for (const auto& line : r.lines) {
        EXPECT_TRUE(std::isfinite(line.x));
        EXPECT_TRUE(std::isfinite(line.y));
    }
    EXPECT_TRUE(std::isfinite(r.lineHeight));
}

TEST(TextLayout, UnknownFaceUsesTheDefaultWithOneWarning) {
    FakeFontEngine fonts;
    // The capture has to exist before the first layout, or it would miss the warning counted
    // below.
    host::log::Capture log;
    TextFormat f = format();
    f.font = "NoSuchFace";
    const auto first = TextLayout::layout(fonts, "abc", f, box(100, 100));
    const auto second = TextLayout::layout(fonts, "abc", f, box(100, 100));
    EXPECT_EQ(first.face, "Mono");
    EXPECT_DOUBLE_EQ(second.lines[0].width, 3 * kChar);
    EXPECT_EQ(log.count(host::log::Level::Warn), 1u);
    EXPECT_TRUE(log.contains("NoSuchFace"));
}

} // namespace
} // namespace platform::display
