/*
 * Draws a stage into a headless GL context and checks the resulting pixels. A test fills stage_,
 * calls render() to draw and store the frame, then passes what pixel() returns to near(). Since
 * pixel() reads only the stored copy, render() must come first and again after each change to the
 * stage.
 */
#pragma once

#include "platform/backends/headless/EglContext.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace test_support {

/// A headless GL context with a renderer and a stage of the same size (1 stage unit = 1 pixel).
class GlTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override {
        gl_ = platform::backends::headless::EglContext::create(kWidth, kHeight);
        // A failure returns from SetUp here, before a renderer is built without a context.
        ASSERT_NE(gl_, nullptr) << "no headless GL context";
        renderer_ = std::make_unique<platform::display::Renderer>();
        stage_ = platform::display::Stage::create(kWidth, kHeight);
    }
    void TearDown() override {
        stage_.reset();
        renderer_.reset();
        // The context goes last, so it still exists while the renderer is destroyed.
        gl_.reset();
    }

    void render() {
        gl_->bindFramebuffer();
        renderer_->renderFrame(*stage_, overlay_.get(), kWidth, kHeight);
        pixels_ = renderer_->readPixels();
    }
    /// RGBA of a pixel of the last frame (x, y from the top-left).
    std::array<int, 4> pixel(int x, int y) const {
        // Four bytes a pixel, row by row: (1, 2) gives (2 * 64 + 1) * 4 = 516. Both coordinates
        // must lie within the frame.
        const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
    }

    std::unique_ptr<platform::backends::headless::EglContext> gl_;
    std::unique_ptr<platform::display::Renderer> renderer_;
    std::shared_ptr<platform::display::Stage> stage_;
    // Null until a test assigns it; SetUp creates only stage_.
    std::shared_ptr<platform::display::Stage> overlay_;
    std::vector<std::uint8_t> pixels_;
};

/// Channels within `tolerance` of the expected RGBA.
inline ::testing::AssertionResult near(std::array<int, 4> actual, std::array<int, 4> expected,
                                       int tolerance = 2) {
    for (int i = 0; i < 4; ++i) {
        // The limit is inclusive: by default 102 matches 100, but 103 does not.
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "got (" << actual[0] << "," << actual[1] << "," << actual[2] << "," << actual[3]
                   << ") expected (" << expected[0] << "," << expected[1] << "," << expected[2] << ","
                   << expected[3] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace test_support
