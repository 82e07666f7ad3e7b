/*
 * Checks how a text field lays out, sizes and rasterises its text. Most tests use a fake font
 * engine with fixed character sizes, so widths, line counts and pixels can be worked out by hand;
 * the last ones use SDL with real faces and draw through GL. The engine is a default shared by all
 * fields, so EngineScope swaps it for the length of a test. Layout and texture are read back after
 * each change to see what the change affected.
 */
#include "platform/display/TextField.h"

#include "platform/backends/native/SdlFontEngine.h"
#include "platform/display/Sprite.h"
#include "platform/display/Texture.h"
#include "platform/host/Log.h"
#include "tests/support/FakeFontEngine.h"
#include "tests/support/GlTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform::display {
namespace {

using test_support::FakeFontEngine;
using test_support::near;

// Installs an engine for the test and puts the previous one back afterwards.
class EngineScope {
public:
    // The old engine has to be read in the initialiser, before the body replaces it; otherwise the
    // destructor would put back the test's own engine.
    explicit EngineScope(std::shared_ptr<host::FontEngine> engine)
        : previous_(TextField::defaultFontEngine()) {
        TextField::setDefaultFontEngine(std::move(engine));
    }
    // Runs even when a failed ASSERT leaves the test early, so the engine does not leak into the
    // next test.
    ~EngineScope() { TextField::setDefaultFontEngine(previous_); }

private:
    std::shared_ptr<host::FontEngine> previous_;
};

class TextFieldTest : public ::testing::Test {
protected:
    // Size 10 in the fake engine: 5 px a character, 10 px lines, 12 px apart.
    static TextFormat mono(HAlign h = HAlign::Left) {
        TextFormat f;
        f.font = "Mono";
        f.size = 10;
        f.hAlign = h;
        f.vAlign = VAlign::Top;
        return f;
    }
    // Must stay above scope: members are built in order, and scope copies this pointer when it is
    // built.
    std::shared_ptr<FakeFontEngine> fonts = std::make_shared<FakeFontEngine>();
    EngineScope scope{fonts};
};

TEST_F(TextFieldTest, AutoSizeFollowsTheTextAndStaysWhenSwitchedOff) {
    auto field = TextField::create(20, 40, "abcdef", mono());
    field->setPadding(Padding::all(2));
    field->setAutoSize(AutoSize::Horizontal);
    // Six characters of 5 px plus 2 px of padding on both sides make 34.
    EXPECT_DOUBLE_EQ(field->width(), 6 * 5 + 4);
    EXPECT_DOUBLE_EQ(field->height(), 40);
    field->setText("abcdefgh");
    EXPECT_DOUBLE_EQ(field->width(), 8 * 5 + 4);

    field->setAutoSize(AutoSize::None); // measure, then fix the size
    field->setText("ab");
    EXPECT_DOUBLE_EQ(field->width(), 8 * 5 + 4);

    field->setAutoSize(AutoSize::Vertical);
    field->setText("aaaa bbbb cccc"); // wraps at 40 px: three lines
    EXPECT_EQ(field->layout().lines.size(), 3u);
    // The box is 44 wide, leaving 40 px inside the padding, and two words need 9 * 5 = 45, so each
    // word gets a line. Two steps of 12, a last line of 10 and 4 of padding make 38.
    EXPECT_DOUBLE_EQ(field->height(), 2 * 12 + 10 + 4);
    EXPECT_DOUBLE_EQ(field->width(), 44);
}

TEST_F(TextFieldTest, SetWidthResizesTheBoxNotTheText) {
    auto field = TextField::create(200, 100, "aaaa bbbb cccc", mono());
    EXPECT_EQ(field->layout().lines.size(), 1u);
    // The 14 characters take 70 px and fit one line at width 200. At 40 px two words no longer fit
    // together, so the text wraps while the scale stays 1.
    field->setWidth(40);
    EXPECT_DOUBLE_EQ(field->scaleX(), 1);
    EXPECT_DOUBLE_EQ(field->width(), 40);
    EXPECT_EQ(field->layout().lines.size(), 3u);
    field->setScale(2);
    EXPECT_DOUBLE_EQ(field->width(), 80);
    // Width is given in the parent's units, so the box becomes 60 / 2 = 30 and the font size is
    // left alone.
    field->setWidth(60); // 30 px of box at scale 2
    EXPECT_DOUBLE_EQ(field->boxWidth(), 30);
    EXPECT_DOUBLE_EQ(field->layout().fontSize, 10);
}

TEST_F(TextFieldTest, TextureIsRasterisedOnlyAfterAChange) {
    auto field = TextField::create(100, 20, "hola", mono());
    const auto first = field->texture();
    ASSERT_NE(first, nullptr);
    // Taken after the first texture() call, so only rasterising caused by the changes below would
    // raise the count.
    const int calls = fonts->rasterizeCalls;
    EXPECT_EQ(field->texture(), first);
    field->setText("hola");          // same text
    field->setColor(field->color()); // same colour
    field->setPosition(10, 10);      // moving does not change pixels
    field->setAlpha(0.5);
    EXPECT_EQ(field->texture(), first);
    EXPECT_EQ(fonts->rasterizeCalls, calls);
    EXPECT_FALSE(first->isDisposed());

    field->setText("adiós");
    const auto second = field->texture();
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->isDisposed()) << "the old texture is freed at once";
    EXPECT_GT(fonts->rasterizeCalls, calls);

    // Each value has to differ from the field's current one, since setting an equal value keeps
    // the texture.
    for (auto change : std::initializer_list<std::function<void()>>{
             [&] { field->setColor(0xFF0000); }, [&] { field->setFontSize(12); },
             [&] { field->setWidth(90); }, [&] { field->setHAlign(HAlign::Right); },
             [&] { field->setBold(true); }}) {
        const auto before = field->texture();
        change();
        EXPECT_NE(field->texture(), before);
    }
}

TEST_F(TextFieldTest, TexturePixelsFollowTheLayoutAndColour) {
    auto field = TextField::create(40, 12, "a b", mono(HAlign::Left)); // cells at x 0-4 and 10-14
    field->setColor(0x00FF00);
    const auto texture = field->texture();
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->width(), 40);
    ASSERT_EQ(texture->height(), 12);
    // Bytes are RGBA in rows of 40 pixels, so a pixel starts at (y * 40 + x) * 4.
    const auto& px = texture->root()->pixels();
    auto at = [&](int x, int y) {
        return std::array<int, 4>{px[(y * 40 + x) * 4], px[(y * 40 + x) * 4 + 1], px[(y * 40 + x) * 4 + 2],
                                  px[(y * 40 + x) * 4 + 3]};
    };
    EXPECT_EQ(at(2, 5), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(at(7, 5), (std::array<int, 4>{0, 0, 0, 0})) << "the space";
    EXPECT_EQ(at(12, 5), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(at(20, 5), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(at(2, 11), (std::array<int, 4>{0, 0, 0, 0})) << "below the 10 px line";

    field->setColor(0x0000FF); // a colour change alone redraws in the new colour
    // Read directly because at() still refers to the pixels of the earlier texture.
    const auto& blue = field->texture()->root()->pixels();
    EXPECT_EQ((std::array<int, 4>{blue[(5 * 40 + 2) * 4], blue[(5 * 40 + 2) * 4 + 1],
                                  blue[(5 * 40 + 2) * 4 + 2], blue[(5 * 40 + 2) * 4 + 3]}),
              (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(TextFieldTest, EmptyTextHasNoTexture) {
    auto field = TextField::create(100, 20, "", mono());
    EXPECT_EQ(field->texture(), nullptr);
    // Callers have to expect a null texture and an empty rectangle here, although the box itself
    // keeps its size.
    EXPECT_EQ(field->textBounds(), Rectangle{});
    EXPECT_DOUBLE_EQ(field->width(), 100) << "the box stays";
    field->setText("x");
    EXPECT_NE(field->texture(), nullptr);
    // Clearing the text must also drop the texture made for "x", not keep showing it.
    field->setText("");
    EXPECT_EQ(field->texture(), nullptr);
    EXPECT_EQ(TextField::create(0, 0, "text", mono())->texture(), nullptr) << "no area";
}

TEST_F(TextFieldTest, HtmlModeReadsColourSpansOnlyWhenOn) {
    auto field = TextField::create(200, 20, "<font color='#0'>ab</font>cd", mono());
    field->setColor(0xFFFFFF);
    ASSERT_EQ(field->layout().lines.size(), 1u);
    // Taken literally the string has 28 characters, 140 px, so it still fits on one line of the
    // 200 px box.
    EXPECT_EQ(field->layout().lines[0].text, "<font color='#0'>ab</font>cd") << "off by default";

    field->setIsHTML(true);
    const auto& line = field->layout().lines.at(0);
    EXPECT_EQ(line.text, "abcd");
    ASSERT_EQ(line.runs.size(), 2u);
    EXPECT_EQ(line.runs[0].color, 0x000000u);
    // Text outside the tag takes the field's own colour.
    EXPECT_EQ(line.runs[1].color, 0xFFFFFFu);

    const auto texture = field->texture();
    const auto& px = texture->root()->pixels();
    // Black glyphs and empty background both have zero colour bytes, so only alpha tells them
    // apart. Below, x = 12 falls in the third character's cell, 10 to 14, which is the white "c".
    EXPECT_EQ(px[(5 * 200 + 2) * 4 + 3], 255) << "black glyphs are opaque";
    EXPECT_EQ(px[(5 * 200 + 2) * 4 + 0], 0);
    EXPECT_EQ(px[(5 * 200 + 12) * 4 + 0], 255) << "white ones follow";
}

TEST_F(TextFieldTest, MissingFaceFallsBackToTheDefault) {
    // Has to exist before the field is laid out, or the warning would go unrecorded.
    host::log::Capture log;
    TextFormat f = mono();
    f.font = "displayFont";
    auto field = TextField::create(100, 20, "abc", f);
    EXPECT_EQ(field->layout().face, "Mono");
    EXPECT_DOUBLE_EQ(field->textBounds().width, 15);
    EXPECT_NE(field->texture(), nullptr);
    // Layout, bounds and texture have all been requested by now, yet the missing face is reported
    // once.
    EXPECT_EQ(log.count(host::log::Level::Warn), 1u);
}

TEST_F(TextFieldTest, TextBoundsAndHitTestsInOtherSpaces) {
    auto parent = Sprite::create();
    auto field = parent->addChild(TextField::create(100, 30, "abcd", mono(HAlign::Center)));
    field->setVAlign(VAlign::Center);
    field->setPosition(10, 20);
    // The text measures 20 x 10 in a 100 x 30 box, so centring puts it at (100 - 20) / 2 = 40 and
    // (30 - 10) / 2 = 10. In the parent's space the field's position (10, 20) is added.
    EXPECT_EQ(field->textBounds(), (Rectangle{40, 10, 20, 10}));
    EXPECT_EQ(field->textBounds(parent.get()), (Rectangle{50, 30, 20, 10}));
    EXPECT_EQ(field->getBounds(parent.get()), (Rectangle{10, 20, 100, 30}));
    // (5, 5) is in the field's own space, inside the box but away from the text.
    EXPECT_EQ(field->hitTest({5, 5}), field.get()) << "the whole box takes touches";
    field->setTouchable(false);
    EXPECT_EQ(field->hitTest({5, 5}), nullptr);
}

TEST_F(TextFieldTest, AutoScaleShrinksTheFont) {
    auto field = TextField::create(50, 12, "hello world", mono());
    field->setFontSize(20);
    // Without wrapping, all 11 characters must fit on one line, so shrinking the font is the only
    // way to fit.
    field->setWordWrap(false);
    field->setAutoScale(true);
    // A character is half the font size wide, so 11 * size / 2 <= 50 gives 9.09, rounded down to
    // 9. The text is then 49.5 px wide.
    EXPECT_DOUBLE_EQ(field->layout().fontSize, std::floor(50 * 2 / 11.0));
    EXPECT_DOUBLE_EQ(field->fontSize(), 20) << "the requested size is kept";
    EXPECT_LE(field->textBounds().right(), 50);
}

TEST_F(TextFieldTest, OversizedBoxIsCutWithOneWarning) {
    host::log::Capture log;
    auto field = TextField::create(TextField::MAX_TEXTURE_SIZE + 100, 20, "wide", mono());
    const auto texture = field->texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), TextField::MAX_TEXTURE_SIZE);
    // New text forces a second rasterising of the same oversized box, which must not warn again.
    field->setText("wider");
    (void)field->texture();
    EXPECT_EQ(log.count(host::log::Level::Warn), 1u);
}

TEST(TextFieldWithoutEngine, MeasuresNothingAndDrawsNothing) {
    // Needs a name: an unnamed temporary would restore the previous engine at the end of this
    // line.
    EngineScope none(nullptr);
    auto field = TextField::create(100, 20, "abc");
    EXPECT_EQ(field->texture(), nullptr);
    EXPECT_EQ(field->textBounds(), Rectangle{});
    EXPECT_DOUBLE_EQ(field->width(), 100);
    EXPECT_TRUE(TextField::measureText("abc", {}, {}).lines.empty());
}

// Real faces, real GL: glyphs in the text colour inside the text bounds, nothing outside the box.
class TextFieldRenderTest : public test_support::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // The default engine already points at fonts_, since members are built before SetUp()
        // runs, so faces added here are seen by every field the test creates.
        host::registerStandardFaces(*fonts_);
    }
    std::shared_ptr<backends::native::SdlFontEngine> fonts_ =
        std::make_shared<backends::native::SdlFontEngine>();
    EngineScope scope_{fonts_};
};

TEST_F(TextFieldRenderTest, DrawsTextColouredPixelsOnlyInsideItsBounds) {
    stage_->setColor(0x000000);
    TextFormat f;
    f.font = host::FontEngine::SANS_FACE;
    f.size = 24;
    f.color = 0xFF0000;
    auto field = stage_->addChild(TextField::create(0, 0, "Año", f));
    // The box starts at 0 x 0 and takes its size from the measured text.
    field->setAutoSize(AutoSize::BothDirections);
    field->setPosition(6, 5);
    const Rectangle box = field->getBounds(stage_.get());
    // The field must fit on the screen, or the pixel loop below would miss part of it.
    ASSERT_LE(box.right(), kWidth);
    ASSERT_LE(box.bottom(), kHeight);
    const Rectangle text = field->textBounds(stage_.get());
    render();

    int red = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const auto p = pixel(x, y);
            // Tests the pixel's centre, so a box edge at a fraction of a pixel is judged by which
            // side the centre falls on.
            const bool inBox = box.contains(x + 0.5, y + 0.5);
            if (!inBox) {
                ASSERT_TRUE(near(p, {0, 0, 0, 255}, 0)) << "outside the field at " << x << "," << y;
                continue;
            }
            EXPECT_LE(p[1], 1) << "only red is drawn";
            EXPECT_LE(p[2], 1);
            // Counts only strongly coloured pixels; fainter ones at glyph edges are not held to
            // the text bounds.
            if (p[0] > 200) {
                ++red;
                EXPECT_TRUE(text.contains(x + 0.5, y + 0.5)) << x << "," << y;
            }
        }
    }
    // Without this, a field that drew nothing at all would pass the loop above.
    EXPECT_GT(red, 30) << "the glyphs are drawn";

    const auto texture = field->texture();
    render(); // an unchanged field draws from the same texture
    EXPECT_EQ(field->texture(), texture);

    // Once the text is empty, no pixel of the old glyphs may remain, so the whole screen is
    // compared with zero tolerance.
    field->setText("");
    render();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_TRUE(near(pixel(x, y), {0, 0, 0, 255}, 0)) << x << "," << y;
}

TEST_F(TextFieldRenderTest, MeasuresWithRealFacesWithoutDrawing) {
    TextFormat f;
    f.font = host::FontEngine::COMIC_FACE;
    f.size = 30;
    auto shortField = TextField::create(0, 0, "Jugar", f);
    auto longField = TextField::create(0, 0, "Jugar ahora mismo", f);
    shortField->setAutoSize(AutoSize::BothDirections);
    longField->setAutoSize(AutoSize::BothDirections);
    EXPECT_GT(longField->width(), shortField->width());
    // Both are single lines in the same face and size, so only their widths differ.
    EXPECT_DOUBLE_EQ(longField->height(), shortField->height());

    // One and a half times the width of "Jugar" is too narrow for all three words, and Vertical
    // auto-size keeps that width, so the text must wrap and the box grow taller.
    auto wrapped = TextField::create(shortField->width() * 1.5, 0, "Jugar ahora mismo", f);
    wrapped->setAutoSize(AutoSize::Vertical);
    EXPECT_GE(wrapped->layout().lines.size(), 2u);
    EXPECT_GT(wrapped->height(), shortField->height());
}

} // namespace
} // namespace platform::display
