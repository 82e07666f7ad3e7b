#pragma once

#include "platform/display/Geometry.h"
#include "platform/display/Painter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::display {

class ConcreteTexture;
class DisplayObject;
class Stage;

/// Draws stages with OpenGL ES 2.0 (the same code natively, headless on Mesa and on WebGL 1).
///
/// Create it once the host's GL context is current (natively the SDL window's, headless an
/// `EglContext`); it draws into whatever framebuffer is bound when `renderFrame` starts. One
/// Renderer per context; creating one marks every GPU object made for an earlier one as stale
/// (made again at next use from the kept pixels).
///
///     Renderer renderer;                       // GL context current
///     renderer.renderFrame(*stage, overlay.get(), 1280, 720);
///     auto rgba = renderer.readPixels();       // 1280*720*4 bytes, top row first
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// The most recently created live renderer (RenderTexture::draw uses it), or null.
    [[nodiscard]] static Renderer* current();

    /// Clears the screen (screenWidth x screenHeight native pixels) with the stage's colour, draws
    /// the stage through its viewport, then the overlay (if any) in native pixels on top.
    void renderFrame(Stage& stage, Stage* overlay, int screenWidth, int screenHeight);

    /// RGBA of the last frame's screen, rows top to bottom (premultiplied, as blended).
    [[nodiscard]] std::vector<std::uint8_t> readPixels() const;
    /// A part of it: x, y from the top-left, clamped to the screen.
    [[nodiscard]] std::vector<std::uint8_t> readPixels(int x, int y, int width, int height) const;
    /// The GPU content of a texture (render textures, filter output), rows top to bottom.
    [[nodiscard]] std::vector<std::uint8_t> readTexturePixels(ConcreteTexture& texture);

    /// Draws `object` into `target` through `matrix` (object space to target pixels) at `alpha`,
    /// optionally clearing the target first.
    void drawToTexture(ConcreteTexture& target, DisplayObject& object, const Matrix& matrix, double alpha = 1,
                       bool clear = false);

    [[nodiscard]] Painter& painter() { return *painter_; }
    /// Statistics of the last frame.
    [[nodiscard]] const Painter::Stats& lastFrameStats() const { return lastStats_; }
    [[nodiscard]] int screenWidth() const { return screenWidth_; }
    [[nodiscard]] int screenHeight() const { return screenHeight_; }

private:
    std::unique_ptr<Painter> painter_;
    Painter::Stats lastStats_;
    unsigned screenFramebuffer_ = 0;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

} // namespace platform::display
