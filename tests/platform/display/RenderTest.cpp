/*
 * Renders small scenes through the GL fixture and checks single pixels read back from the screen.
 * A test adds objects to stage_, calls render(), then compares pixel(x, y) with an RGBA value
 * through near(), which leaves room for rounding. A later change to the scene shows up in pixels
 * and draw counts only after another render(). Sample points mostly sit just inside or outside an
 * expected edge, so moving or scaling an object means working them out again.
 */
#include "tests/support/GlTest.h"

#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/RenderTexture.h"
#include "platform/display/Sprite.h"
#include "platform/display/SubTexture.h"

#include <numbers>

using namespace platform::display;
using test_support::GlTest;
using test_support::near;

namespace {
using RenderTest = GlTest;
} // namespace

TEST_F(RenderTest, QuadColourAlphaAndBackground) {
    stage_->setColor(0x000000);
    auto red = stage_->addChild(Quad::create(10, 10, 0xFF0000));
    red->setPosition(5, 5);
    auto half = stage_->addChild(Quad::create(10, 10, 0xFFFFFF));
    half->setPosition(30, 5);
    half->setAlpha(0.5);
    render();
    EXPECT_TRUE(near(pixel(9, 9), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(4, 4), {0, 0, 0, 255})) << "outside the quad";
    EXPECT_TRUE(near(pixel(15, 15), {0, 0, 0, 255})) << "right/bottom edge is exclusive";
    // White at alpha 0.5 over black gives 255 * 0.5 = 127.5, so about 128 in each colour channel.
    EXPECT_TRUE(near(pixel(35, 9), {128, 128, 128, 255}));
}

TEST_F(RenderTest, ImageTintAndInheritedAlpha) {
    std::vector<std::uint8_t> px(4 * 4 * 4, 255); // opaque white 4x4
    auto image = Image::create(Texture::fromPixels(px, 4, 4));
    image->setColor(0x00FF00);
    auto holder = stage_->addChild(Sprite::create());
    holder->addChild(image);
    holder->setScale(4); // 16x16 on screen
    holder->setAlpha(0.5);
    render();
    EXPECT_TRUE(near(pixel(8, 8), {0, 128, 0, 255}));
    // At full alpha the tint alone must now give the same pixel: 255 * 128 / 255 = 128 green.
    holder->setTint(0x808080); // a sprite's tint multiplies its children's colours
    holder->setAlpha(1);
    render();
    EXPECT_TRUE(near(pixel(8, 8), {0, 128, 0, 255}));
}

TEST_F(RenderTest, StraightAlphaPixelsArePremultiplied) {
    const std::vector<std::uint8_t> px = {255, 0, 0, 128}; // half-transparent red, straight alpha
    auto image = stage_->addChild(Image::create(Texture::fromPixels(px, 1, 1)));
    image->setScale(8);
    stage_->setColor(0x0000FF);
    render();
    // Red becomes 255 * 128 / 255 = 128 and the blue behind keeps 255 - 128 = 127. Without
    // premultiplying, red would come out near 255.
    EXPECT_TRUE(near(pixel(4, 4), {128, 0, 127, 255}));
}

TEST_F(RenderTest, ClipRectLimitsDrawingAlsoWhenNested) {
    auto outer = stage_->addChild(Sprite::create());
    outer->setPosition(10, 10);
    outer->setClipRect(Rectangle{0, 0, 20, 20});
    auto inner = outer->addChild(Sprite::create());
    // In stage pixels the outer clip spans 10 to 30 and this one 15 to 115. Only the overlap, 15
    // to 30, may show, so an inner clip has to narrow the outer one and not replace it.
    inner->setClipRect(Rectangle{5, 5, 100, 100});
    inner->addChild(Quad::create(60, 60, 0xFFFFFF));
    render();
    EXPECT_TRUE(near(pixel(16, 16), {255, 255, 255, 255}));
    EXPECT_TRUE(near(pixel(12, 12), {0, 0, 0, 255})) << "cut by the inner clip";
    EXPECT_TRUE(near(pixel(31, 20), {0, 0, 0, 255})) << "cut by the outer clip";
    EXPECT_TRUE(near(pixel(29, 29), {255, 255, 255, 255}));
}

TEST_F(RenderTest, ViewportStretchesTheStageAndOverlayDrawsInNativePixelsOnTop) {
    stage_->setStageSize(32, 24); // half the screen's size: every stage unit is 2 pixels
    stage_->setViewport({0, 0, kWidth, kHeight});
    stage_->addChild(Quad::create(4, 4, 0xFF0000));
    overlay_ = Stage::create(kWidth, kHeight);
    auto marker = overlay_->addChild(Quad::create(2, 2, 0x0000FF));
    // The 4x4 quad on the stage covers 8x8 screen pixels, while the marker stays at 6 to 8 because
    // the overlay is not stretched. Pixel (6, 6) lies in both, so blue there proves the overlay is
    // drawn last.
    marker->setPosition(6, 6);
    render();
    EXPECT_TRUE(near(pixel(5, 5), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(7, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(8, 8), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(6, 6), {0, 0, 255, 255}));
}

TEST_F(RenderTest, BatchesBreakOnlyOnTextureOrStateChanges) {
    auto atlas = Texture::fromColor(8, 8, 0xFFFFFF);
    for (int i = 0; i < 50; ++i) {
        // Every pass makes a new SubTexture, so one draw call is possible only if batches compare
        // the underlying atlas and bake each image's position and rotation into its vertices.
        auto img = stage_->addChild(Image::create(SubTexture::create(atlas, {0, 0, 4, 4})));
        img->setPosition(i % 10 * 5, i / 10 * 5);
        img->setRotation(i * 0.1);
    }
    render();
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1);
    stage_->addChild(Quad::create(2, 2)); // no texture: a new batch
    auto added = stage_->addChild(Image::create(SubTexture::create(atlas, {4, 4, 4, 4})));
    added->setBlendMode(BlendMode::Add); // same texture, other blend mode: one more
    render();
    // The 50 images, the quad and the added image make one call each. The count covers the last
    // frame only, so the earlier render() adds nothing.
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 3);
}

TEST_F(RenderTest, TrimmedSubTextureDrawsInsideItsFrame) {
    // A 2x2 red picture stored trimmed, inside a 6x6 frame at offset (3, 1).
    auto red = Texture::fromColor(2, 2, 0xFF0000);
    // The negative frame origin shifts the picture right and down: it fills x 3 to 5 and y 1 to 3
    // of the frame, which at scale 4 is x 12 to 20 and y 4 to 12.
    auto trimmed = SubTexture::create(red, {0, 0, 2, 2}, Rectangle{-3, -1, 6, 6});
    auto image = stage_->addChild(Image::create(trimmed));
    EXPECT_DOUBLE_EQ(image->width(), 6);
    image->setScale(4);
    render();
    EXPECT_TRUE(near(pixel(13, 5), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(2, 2), {0, 0, 0, 255}));
}

TEST_F(RenderTest, TexCoordsCropTheImage) {
    std::vector<std::uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255}; // red | green, 2x1
    auto image = stage_->addChild(Image::create(Texture::fromPixels(px, 2, 1)));
    // With smoothing on, the sampled point would mix some green into the red and fail the check.
    image->setSmoothing(false);
    image->readjustSize(8, 8);
    // Vertices 1 and 3 are the right-hand corners. With u ending at 0.5, pixel (6, 4) samples u =
    // 6.5 / 8 * 0.5 = 0.41, in the red half; uncropped it would be 0.81, in the green half.
    image->setTexCoords(1, {0.5, 0});
    image->setTexCoords(3, {0.5, 1});
    render();
    EXPECT_TRUE(near(pixel(6, 4), {255, 0, 0, 255})) << "only the left half (red) stretched over the image";
}

TEST_F(RenderTest, RenderTextureKeepsWhatWasDrawn) {
    auto target = RenderTexture::create(16, 16);
    auto dot = Quad::create(4, 4, 0x00FF00);
    dot->setPosition(2, 2);
    target->draw(*dot);
    auto pixels = target->readPixels();
    ASSERT_EQ(pixels.size(), 16u * 16 * 4);
    // Rows hold 16 RGBA pixels, so + 1 reads the green byte at (3, 3) and + 3 below reads alpha at
    // (10, 10).
    EXPECT_EQ(pixels[(3 * 16 + 3) * 4 + 1], 255);
    EXPECT_EQ(pixels[(10 * 16 + 10) * 4 + 3], 0) << "transparent elsewhere";
    auto shown = stage_->addChild(Image::create(target));
    shown->setPosition(20, 20);
    render();
    EXPECT_TRUE(near(pixel(23, 23), {0, 255, 0, 255}));
}

TEST_F(RenderTest, MissingTextureFallsBackToTheVisiblePlaceholder) {
    auto image = stage_->addChild(Image::create(Texture::fromPixels(nullptr, 0, 0, 0)));
    EXPECT_TRUE(image->texture()->isPlaceholder());
    render();
    EXPECT_TRUE(near(pixel(1, 1), {255, 0, 255, 255}));
    EXPECT_TRUE(near(pixel(9, 1), {0, 0, 0, 255}));
}

TEST_F(RenderTest, BlendModesAndCornerColours) {
    struct Case {
        BlendMode mode;
        std::array<int, 4> expected; // a 0x808080 quad over a 0x404040 background
    };
    // Over the 64 grey background, Add gives 64 + 128 = 192 and Multiply 128 * 64 / 255 = 32.
    // Erase removes the background by the quad's alpha, which is 1, so alpha drops to 0 too.
    const std::vector<Case> cases = {
        {BlendMode::Normal, {128, 128, 128, 255}},
        {BlendMode::Add, {192, 192, 192, 255}},
        {BlendMode::Multiply, {32, 32, 32, 255}},
        {BlendMode::Erase, {0, 0, 0, 0}},
    };
    stage_->setColor(0x404040);
    auto quad = stage_->addChild(Quad::create(8, 8, 0x808080));
    for (const auto& c : cases) {
        quad->setBlendMode(c.mode);
        render();
        EXPECT_TRUE(near(pixel(4, 4), c.expected)) << static_cast<int>(c.mode);
    }

    // Per-corner colours are interpolated across the quad.
    quad->setBlendMode(BlendMode::Auto);
    quad->readjustSize(40, 8);
    quad->setVertexColor(0, 0xFF0000);
    quad->setVertexColor(2, 0xFF0000);
    quad->setVertexColor(1, 0x0000FF);
    quad->setVertexColor(3, 0x0000FF);
    render();
    EXPECT_GT(pixel(2, 4)[0], 200);
    EXPECT_GT(pixel(37, 4)[2], 200);
    // The pixel centre lies at 20.5 / 40 = 0.51 of the width, giving about 124 red and 131 blue,
    // hence the wider tolerance of 8.
    EXPECT_TRUE(near(pixel(20, 4), {128, 0, 128, 255}, 8));
}
