// Renderer file: frame set-up, read-back and the GL context generation.
#include "platform/display/Renderer.h"

#include "platform/display/FragmentFilter.h"
#include "platform/display/GpuContext.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>

namespace platform::display {

namespace {
// Counts up for the life of the process, so no two renderers share a number: if the first renderer
// gets 1 and is destroyed, the next gets 2. Zero is left to mean that no renderer is live.
std::uint64_t g_generationCounter = 0;
std::uint64_t g_liveGeneration = 0;
Renderer* g_current = nullptr;
} // namespace

namespace gpu {
std::uint64_t generation() {
    return g_liveGeneration;
}

// glGetError hands back one recorded error per call, so the loop drains them. The limit of 8 keeps
// it from spinning when the context goes on reporting errors.
void checkError(const char* where) {
    for (int i = 0; i < 8; ++i) {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) return;
        std::fprintf(stderr, "[display] GL error 0x%x at %s\n", e, where);
    }
}
} // namespace gpu

Renderer::Renderer() {
    // Set before the Painter exists, so code run by its constructor already sees the new
    // generation.
    g_liveGeneration = ++g_generationCounter;
    painter_.reset(new Painter());
    g_current = this;
}

Renderer::~Renderer() {
    // The painter goes while the generation is still live. A ShaderProgram deletes its GL program
    // only if its generation matches, so clearing the number first would make it skip the delete.
    painter_.reset();
    // An older renderer destroyed after a newer one was created must leave the newer one's
    // generation alone.
    if (g_current == this) {
        g_current = nullptr;
        g_liveGeneration = 0;
    }
}

Renderer* Renderer::current() {
    return g_current;
}

void Renderer::renderFrame(Stage& stage, Stage* overlay, int screenWidth, int screenHeight) {
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    // Remembered so that readPixels can bind the same framebuffer after the frame.
    screenFramebuffer_ = static_cast<unsigned>(fbo);
    screenWidth_ = std::max(1, screenWidth);
    screenHeight_ = std::max(1, screenHeight);

    Painter& p = *painter_;
    p.beginFrame(screenFramebuffer_, screenWidth_, screenHeight_);
    // glClear obeys the scissor test, so a scissor left enabled would leave part of the screen
    // uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(static_cast<float>(colorRed(stage.color())), static_cast<float>(colorGreen(stage.color())),
                 static_cast<float>(colorBlue(stage.color())), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    p.setMatrix(stage.stageToNativeMatrix());
    p.drawChild(stage);
    if (overlay != nullptr) {
        p.flush();
        p.setMatrix(overlay->stageToNativeMatrix());
        p.drawChild(*overlay);
    }
    p.endFrame();
    // A copy, so lastFrameStats() keeps this frame's figures while the painter is used for other
    // drawing.
    lastStats_ = p.stats();
}

std::vector<std::uint8_t> Renderer::readPixels() const {
    return readPixels(0, 0, screenWidth_, screenHeight_);
}

std::vector<std::uint8_t> Renderer::readPixels(int x, int y, int width, int height) const {
    x = std::clamp(x, 0, screenWidth_);
    y = std::clamp(y, 0, screenHeight_);
    // The size is cut to what remains past x and y: on a 100 wide screen, x = 90 with width = 30
    // gives 10 columns. The result can thus be shorter than the requested width * height * 4.
    width = std::clamp(width, 0, screenWidth_ - x);
    height = std::clamp(height, 0, screenHeight_ - y);
    std::vector<std::uint8_t> rows(static_cast<size_t>(width) * height * 4);
    // With no live renderer no GL call is made, and the buffer goes back at its full size, filled
    // with zeros.
    if (rows.empty() || gpu::generation() == 0) return rows;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL rows run bottom-up: read the band and flip it.
    std::vector<std::uint8_t> raw(rows.size());
    // GL counts y from the bottom: on a screen 100 high, y = 10 with height = 20 starts at GL row
    // 70.
    glReadPixels(x, screenHeight_ - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int r = 0; r < height; ++r)
        std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(r * stride), stride,
                    rows.begin() + static_cast<std::ptrdiff_t>((height - 1 - r) * stride));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return rows;
}

std::vector<std::uint8_t> Renderer::readTexturePixels(ConcreteTexture& texture) {
    // Drawing still held by the painter must reach the texture before it is read.
    painter_->flush();
    std::vector<std::uint8_t> px(static_cast<size_t>(texture.pixelWidth()) * texture.pixelHeight() * 4);
    const unsigned fbo = texture.glFramebuffer();
    // Framebuffer 0 is GL's default one, so binding it would read something other than the
    // texture.
    if (fbo == 0) return {};
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, texture.pixelWidth(), texture.pixelHeight(), GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return px;
}

void Renderer::drawToTexture(ConcreteTexture& target, DisplayObject& object, const Matrix& matrix,
                             double alpha, bool clear) {
    Painter& p = *painter_;
    // A non-empty target stack means a frame is under way, so the drawing nests inside it.
    // Otherwise a temporary frame is opened here and closed at the end.
    const bool inFrame = !p.targets_.empty();
    if (!inFrame) {
        GLint fbo = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
        // The stored sizes are still 0 before the first renderFrame, hence the minimum of 1.
        p.beginFrame(static_cast<unsigned>(fbo), std::max(1, screenWidth_), std::max(1, screenHeight_));
    }
    p.pushRenderTarget(target, clear);
    p.setMatrix(matrix);
    p.multiplyAlpha(alpha);
    // A hidden or disposed object draws nothing, yet the target is still pushed with its clear
    // flag and popped.
    if (object.visible() && !object.isDisposed()) {
        if (const auto& filter = object.filter())
            filter->renderObject(p, object);
        else
            object.render(p);
    }
    p.popRenderTarget();
    if (!inFrame) {
        p.endFrame();
        // Left filled, the stack would make the next call believe it is inside a frame.
        p.targets_.clear();
    }
}

} // namespace platform::display
