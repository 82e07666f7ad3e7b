/*
 * Checks the meshes that sliced images build, reading vertices and texture coordinates directly
 * without drawing. Resizing must stretch only the middle slice while the caps or borders keep
 * their size, and texture coordinates must stay on the original slice lines. The checks rely on
 * vertices being stored row by row.
 */
#include "platform/display/SliceImage.h"

#include <gtest/gtest.h>

using namespace platform::display;

namespace {

// Takes the x values of the first row only; the other rows are not looked at.
std::vector<float> xsOf(const Mesh& m, size_t columns) {
    std::vector<float> xs;
    for (size_t i = 0; i < columns; ++i)
        xs.push_back(m.vertices()[i].x);
    return xs;
}
// Steps by one row at a time, so it collects the y of each row's first vertex. A wrong column
// count would mix up rows.
std::vector<float> ysOf(const Mesh& m, size_t columns) {
    std::vector<float> ys;
    for (size_t i = 0; i < m.vertices().size(); i += columns)
        ys.push_back(m.vertices()[i].y);
    return ys;
}

} // namespace

TEST(Scale9Image, VertexPositionsAndTexCoords) {
    // 100 x 80 texture, stretchable centre (20, 10, 60, 50): borders left 20, right 20, top 10, bottom 20.
    auto image = Scale9Image::create(Texture::fromColor(100, 80, 0xFFFFFF), {20, 10, 60, 50});
    image->setWidth(300);
    image->setHeight(100);
    // Four slice lines each way give 4 * 4 = 16 vertices, and 9 cells of two triangles give 9 * 6
    // = 54 indices.
    ASSERT_EQ(image->vertices().size(), 16u);
    EXPECT_EQ(image->indices().size(), 54u);
    // The right border keeps its 20 px, so its line sits at 300 - 20 = 280; the bottom one sits at
    // 100 - 20 = 80.
    EXPECT_EQ(xsOf(*image, 4), (std::vector<float>{0, 20, 280, 300}));
    EXPECT_EQ(ysOf(*image, 4), (std::vector<float>{0, 10, 80, 100}));
    std::vector<float> us, vs;
    for (size_t i = 0; i < 4; ++i)
        us.push_back(image->vertices()[i].u);
    for (size_t i = 0; i < 16; i += 4)
        vs.push_back(image->vertices()[i].v);
    EXPECT_EQ(us, (std::vector<float>{0, 0.2f, 0.8f, 1}));
    EXPECT_EQ(vs, (std::vector<float>{0, 0.125f, 0.75f, 1}));
    EXPECT_DOUBLE_EQ(image->width(), 300);
    EXPECT_DOUBLE_EQ(image->scaleX(), 1) << "resized, not scaled";

    // Smaller than its borders: the borders shrink in proportion.
    image->setSize(20, 15);
    // The side borders need 40 px but only 20 exist, so both halve to 10 and the centre has no
    // width. Vertically 10 + 20 shrinks to 5 + 10.
    EXPECT_EQ(xsOf(*image, 4), (std::vector<float>{0, 10, 10, 20}));
    EXPECT_EQ(ysOf(*image, 4), (std::vector<float>{0, 5, 5, 15}));

    // With a scale, width() still gives what was asked for.
    image->setScaleX(2);
    image->setWidth(300);
    EXPECT_DOUBLE_EQ(image->sliceWidth(), 150);
    EXPECT_DOUBLE_EQ(image->width(), 300);
}

// The caps scale with the size across the slicing axis: at height 40 the factor is 2, so they
// measure 30 and 78 and the last line is at 200 - 78 = 122. At width 27 the caps' 54 px halve to
// 7.5 and 19.5, leaving no middle. Texture lines stay at 15 / 60 and 21 / 60 throughout.
TEST(Scale3Image, BothDirections) {
    struct Case {
        Scale3Image::Direction direction;
        double width, height;
        std::vector<float> along; // positions along the slicing axis
        std::vector<float> tex;   // texture coordinates along it
    };
    // 60 x 20 texture for horizontal (caps 15 | 6 | 39), 20 x 60 for vertical.
    const std::vector<Case> cases = {
        {Scale3Image::Direction::Horizontal, 200, 20, {0, 15, 161, 200}, {0, 0.25f, 0.35f, 1}},
        // Twice as high: the caps follow the height.
        {Scale3Image::Direction::Horizontal, 200, 40, {0, 30, 122, 200}, {0, 0.25f, 0.35f, 1}},
        // Narrower than the caps: caps shrink in proportion.
        {Scale3Image::Direction::Horizontal, 27, 20, {0, 7.5f, 7.5f, 27}, {0, 0.25f, 0.35f, 1}},
        {Scale3Image::Direction::Vertical, 20, 300, {0, 15, 261, 300}, {0, 0.25f, 0.35f, 1}},
    };
    for (const auto& c : cases) {
        const bool horizontal = c.direction == Scale3Image::Direction::Horizontal;
        auto tex = horizontal ? Texture::fromColor(60, 20, 0) : Texture::fromColor(20, 60, 0);
        auto image = Scale3Image::create(tex, 15, 6, c.direction);
        image->setSize(c.width, c.height);
        ASSERT_EQ(image->vertices().size(), 8u);
        EXPECT_EQ(image->indices().size(), 18u);
        std::vector<float> along, texc;
        if (horizontal) {
            for (size_t i = 0; i < 4; ++i)
                along.push_back(image->vertices()[i].x), texc.push_back(image->vertices()[i].u);
        } else {
            // A vertical mesh has two vertices per row, so every second one gives the next slice
            // line.
            for (size_t i = 0; i < 8; i += 2)
                along.push_back(image->vertices()[i].y), texc.push_back(image->vertices()[i].v);
        }
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(along[i], c.along[i], 1e-4)
                << "position " << i << " w=" << c.width << " h=" << c.height;
            EXPECT_NEAR(texc[i], c.tex[i], 1e-6) << "texcoord " << i;
        }
        EXPECT_DOUBLE_EQ(image->getBounds(image.get()).width, c.width);
    }
}
