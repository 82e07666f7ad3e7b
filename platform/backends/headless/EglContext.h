#pragma once

#include <memory>
#include <string>

namespace platform::backends::headless {

/// An OpenGL ES 2.0 context without any window or display server, for tests, screenshots and
/// headless runs.
///
/// It asks Mesa for a surfaceless EGL display (EGL_MESA_platform_surfaceless), and falls back to
/// the default display with a 1x1 pbuffer surface when that is not offered. Either way the
/// context renders into its own framebuffer object of width x height (RGBA8 colour, stencil when
/// the driver has a packed depth-stencil format), which `bindFramebuffer()` makes the draw target.
/// Works with no DISPLAY set (llvmpipe renders on the CPU).
///
///     auto gl = EglContext::create(800, 600);
///     if (!gl) { /* error already logged */ }
///     gl->bindFramebuffer();   // then draw, then glReadPixels
class EglContext {
public:
    /// Makes the context, makes it current and binds its framebuffer. Null (with the reason in
    /// `*error` and on stderr) when EGL or GLES2 is unavailable.
    [[nodiscard]] static std::unique_ptr<EglContext> create(int width, int height,
                                                            std::string* error = nullptr);

    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    /// Makes this context current on the calling thread. False when EGL refuses.
    bool makeCurrent();
    /// Binds the offscreen framebuffer as the draw and read target (after `makeCurrent`).
    void bindFramebuffer();
    /// Waits for the drawing queued so far to be done, as a window's buffer swap paces frames.
    /// Without it the software driver queues every frame's commands and buffers and the memory
    /// grows with each frame drawn (a flush alone still lets some pile up).
    void endFrame();
    /// Reallocates the framebuffer at a new size (contents are lost). Sizes below 1 become 1.
    void resize(int width, int height);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    /// The GL name of the offscreen framebuffer object.
    [[nodiscard]] unsigned framebuffer() const { return fbo_; }
    /// GL_RENDERER, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    [[nodiscard]] const std::string& rendererName() const { return rendererName_; }
    /// True when the surfaceless platform was used, false for the pbuffer fallback.
    [[nodiscard]] bool isSurfaceless() const { return surfaceless_; }

private:
    EglContext() = default;
    bool createFramebuffer(std::string* error);
    void destroyFramebuffer();

    void* display_ = nullptr; // EGLDisplay
    void* context_ = nullptr; // EGLContext
    void* surface_ = nullptr; // EGLSurface (pbuffer fallback only)
    bool surfaceless_ = false;
    int width_ = 0;
    int height_ = 0;
    unsigned fbo_ = 0;
    unsigned colorRb_ = 0;
    unsigned stencilRb_ = 0;
    std::string rendererName_;
};

} // namespace platform::backends::headless
