/*
 * Renders small scenes through real filters and reads pixels back to check the picture, the
 * caching and the error path. Each test hangs a filter on an object of the fixture's stage, calls
 * render() and compares pixels with a tolerance where blurring makes exact values unpredictable.
 * Filter settings may change while the filter is attached, and the next render() has to show the
 * change. The caching test counts filter runs, so there the number of render() calls matters.
 */
#include "tests/support/GlTest.h"

#include "platform/display/BlurFilter.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Quad.h"
#include "platform/display/ShaderFilter.h"
#include "platform/display/Sprite.h"

using namespace platform::display;
using test_support::GlTest;
using test_support::near;

namespace {

using FilterTest = GlTest;

// A spotlight of the kind the game writes: darkens everything outside a circle (in the object's
// own units) to the given colour, with a soft corona.
const char* kSpotlight = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform mat3 u_texToLocal;
uniform vec2 u_areaSize;
uniform float x;
uniform float y;
uniform float radius;
uniform float corona;
uniform float red;
uniform float green;
uniform float blue;
varying vec2 v_texCoord;
void main() {
    vec2 p = (u_texToLocal * vec3(v_texCoord, 1.0)).xy;
    float d = distance(p, vec2(x, y));
    float lit = 1.0 - smoothstep(radius, radius + corona, d);
    vec4 c = texture2D(u_texture, v_texCoord);
    gl_FragColor = mix(vec4(vec3(red, green, blue) * c.a, c.a), c, lit);
}
)";

// The strings given to setUniform must match the uniform names in the shader. Position and radius
// get no default here, so whoever creates the filter has to set them.
class SpotlightFilter : public ShaderFilter {
public:
    SpotlightFilter() : ShaderFilter(kSpotlight) {
        setUniform("corona", 0);
        // With all three colours at 0 the surroundings are black until a caller says otherwise.
        setUniform("red", 0);
        setUniform("green", 0);
        setUniform("blue", 0);
    }
    void setX(double v) { setUniform("x", v); }
    void setY(double v) { setUniform("y", v); }
    void setRadius(double v) { setUniform("radius", v); }
};

} // namespace

TEST_F(FilterTest, BlurSpreadsADotAndKeepsItsEnergyCentred) {
    auto dot = stage_->addChild(Quad::create(2, 2, 0xFFFFFF));
    // The 2 by 2 dot covers pixels 31 to 32 and 23 to 24, so (36, 24) is four pixels right of it
    // and (32, 28) four pixels below.
    dot->setPosition(31, 23);
    render();
    EXPECT_TRUE(near(pixel(36, 24), {0, 0, 0, 255})) << "sharp before";
    auto blur = std::make_shared<BlurFilter>(1, 1);
    dot->setFilter(blur);
    render();
    const int centre = pixel(32, 24)[0];
    const int aside = pixel(36, 24)[0];
    const int below = pixel(32, 28)[1];
    EXPECT_LT(centre, 200) << "the dot's light is spread";
    EXPECT_GT(aside, 0) << "and reaches its neighbours horizontally";
    EXPECT_GT(below, 0) << "and vertically";
    EXPECT_GT(centre, aside);
    // Pixel 27 is as far left of column 31 as 36 is right of column 32, so the two should match.
    EXPECT_TRUE(near(pixel(36, 24), pixel(27, 24), 3)) << "symmetric";

    // Changed on the filter already in use. Light should still reach the side, while the pixel
    // below goes back to black.
    blur->setBlurY(0); // horizontal only
    render();
    EXPECT_GT(pixel(36, 24)[0], 0);
    EXPECT_TRUE(near(pixel(32, 28), {0, 0, 0, 255}));
}

TEST_F(FilterTest, ColorMatrixChangesColoursAndTintMakesGrey) {
    auto quad = stage_->addChild(Quad::create(10, 10, 0xFF0000));
    auto invert = std::make_shared<ColorMatrixFilter>();
    invert->invert();
    quad->setFilter(invert);
    render();
    // Red (255, 0, 0) turns into (0, 255, 255), and alpha is left at 255.
    EXPECT_TRUE(near(pixel(5, 5), {0, 255, 255, 255}));

    auto grey = std::make_shared<ColorMatrixFilter>();
    grey->tint(0x999999);
    // White lets the tint through unchanged: 0x99 is 153 in all three channels.
    quad->setColor(0xFFFFFF);
    quad->setFilter(grey);
    render();
    const auto p = pixel(5, 5);
    EXPECT_TRUE(near(p, {153, 153, 153, 255}, 3));
}

TEST_F(FilterTest, GlowSurroundsTheObjectWithItsColour) {
    auto quad = stage_->addChild(Quad::create(10, 10, 0xFFFFFF));
    quad->setPosition(27, 19);
    quad->setFilter(std::make_shared<GlowFilter>(0xFF0000, 4, 1));
    render();
    EXPECT_TRUE(near(pixel(31, 23), {255, 255, 255, 255})) << "the object stays on top";
    // Two pixels left of the quad, which begins at x 27. Strong red with almost no green tells the
    // glow's colour from a mere blur of the white quad.
    const auto halo = pixel(25, 23);
    EXPECT_GT(halo[0], 60);
    EXPECT_LT(halo[1], 10);
}

TEST_F(FilterTest, UnchangedObjectIsNotFilteredAgain) {
    auto group = stage_->addChild(Sprite::create());
    auto inner = group->addChild(Quad::create(8, 8, 0x00FF00));
    auto filter = std::make_shared<BlurFilter>(0.5, 0.5);
    group->setFilter(filter);
    render();
    EXPECT_EQ(filter->processCount(), 1);
    render();
    // A new object beside the group must not make the group's cached picture stale.
    stage_->addChild(Quad::create(4, 4, 0xFF0000))->setPosition(50, 40); // elsewhere in the tree
    render();
    EXPECT_EQ(filter->processCount(), 1);
    // Describes the last frame alone: no filter ran, and one cached picture was reused.
    EXPECT_EQ(renderer_->lastFrameStats().filterPasses, 0);
    EXPECT_EQ(renderer_->lastFrameStats().filterCacheHits, 1);
    EXPECT_TRUE(near(pixel(4, 4), {0, 255, 0, 255}, 40)) << "the cached picture is still drawn";

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"a descendant changed", [&] { inner->setColor(0x0000FF); }},
        {"a filter parameter changed", [&] { filter->setBlurX(1); }},
        {"the object moved", [&] { group->setX(3); }},
    };
    // Starts from the one run so far. The increment in the loop then demands exactly one more run
    // per step: neither a stale picture nor a repeated one passes.
    int expected = 1;
    for (const auto& step : steps) {
        step.change();
        render();
        EXPECT_EQ(filter->processCount(), ++expected) << step.what;
    }
    // The object's alpha applies to the filtered picture.
    inner->setColor(0x00FF00);
    group->setAlpha(0.5);
    render();
    // The group was moved to x 3, so pixel 7 is near the middle of the 8 pixel quad. Half alpha
    // over black makes 255 green about 128.
    EXPECT_TRUE(near(pixel(7, 4), {0, 128, 0, 255}, 40));
}

TEST_F(FilterTest, CustomShaderFilterSeesObjectSpaceAndLiveUniforms) {
    auto area = stage_->addChild(Sprite::create());
    area->addChild(Quad::create(32, 24, 0xFFFFFF));
    // The 32 by 24 content fills 64 by 48 pixels, and pixel (16, 16) is object point (8, 8). The
    // filter is given object units, so its radius of 4 covers 8 pixels.
    area->setScale(2); // object units are 2 pixels
    auto spot = std::make_shared<SpotlightFilter>();
    spot->setX(8);
    spot->setY(8);
    spot->setRadius(4);
    spot->setUniform("red", 0.2);
    area->setFilter(spot);
    render();
    EXPECT_TRUE(near(pixel(16, 16), {255, 255, 255, 255})) << "inside the light (object point 8,8)";
    // Pixel (40, 30) is object point (20, 15), about 14 units from the light's centre and so well
    // outside its radius. The red is 0.2 * 255 = 51.
    EXPECT_TRUE(near(pixel(40, 30), {51, 0, 0, 255})) << "outside: the spotlight colour";
    EXPECT_EQ(spot->error(), "");
    EXPECT_DOUBLE_EQ(spot->uniform("radius"), 4);

    // The light now sits on pixel (40, 16), 12 units from its old centre, so the two checks below
    // swap their results.
    spot->setX(20); // a tween would do this every frame
    render();
    EXPECT_TRUE(near(pixel(16, 16), {51, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(40, 16), {255, 255, 255, 255}));
}

TEST_F(FilterTest, BrokenShaderIsReportedAndDrawsNothing) {
    auto quad = stage_->addChild(Quad::create(10, 10, 0xFFFFFF));
    auto broken = std::make_shared<ShaderFilter>("this is not glsl");
    quad->setFilter(broken);
    render();
    // The error is read after render(), once the filter has been put to use.
    EXPECT_NE(broken->error(), "");
    // Black is the bare background: the quad is left out, not drawn unfiltered in white.
    EXPECT_TRUE(near(pixel(5, 5), {0, 0, 0, 255}));
}
