/*
 * Sets up off-screen OpenGL ES 2 rendering through EGL and owns the framebuffer that receives it.
 * Creation runs in a fixed order: display, API, config, context, optional pbuffer, make current,
 * then framebuffer, because each step needs the result of the ones before it. Handles are stored
 * in the object as soon as they exist, so an early return lets the destructor release what was
 * made so far. The GL calls act on whichever context is current on the thread, so this one has to
 * be current before drawing, resizing or finishing a frame.
 */
#include "platform/backends/headless/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform::backends::headless {

namespace {

// Matches whole space-separated names only. Looking for "EGL_KHR_image" in "EGL_KHR_image_base
// EGL_KHR_image", the first hit is followed by '_' and skipped, the second ends the string and
// counts. A null list, which EGL returns when the query is unsupported, gives false. The name must
// not be empty.
bool hasExtension(const char* list, const char* name) {
    if (list == nullptr) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

// Returns false so a caller can report and leave in one statement. `error` may be null, as it is
// from resize(); the message still reaches stderr.
bool fail(std::string* error, const std::string& message) {
    std::fprintf(stderr, "[EglContext] %s\n", message.c_str());
    if (error) *error = message;
    return false;
}

} // namespace

std::unique_ptr<EglContext> EglContext::create(int width, int height, std::string* error) {
    std::unique_ptr<EglContext> ctx(new EglContext());
    ctx->width_ = std::max(1, width);
    ctx->height_ = std::max(1, height);

    EGLDisplay display = EGL_NO_DISPLAY;
    // Client extensions are queried without a display, because they decide which display to ask
    // for.
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExt, "EGL_MESA_platform_surfaceless")) {
        // Extension entry points are looked up at run time, since the EGL library need not export
        // them for linking.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay)
            display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    EGLint major = 0, minor = 0;
    // The flag is set only once the surfaceless display has really initialised. If it is offered
    // but fails to start, the default display is still tried.
    if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor)) {
        ctx->surfaceless_ = true;
    } else {
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            fail(error, "no EGL display (neither surfaceless nor default)");
            return nullptr;
        }
    }
    ctx->display_ = display;

    // The bound API is per-thread state and decides what kind of context eglCreateContext makes,
    // so this comes first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        fail(error, "eglBindAPI(EGL_OPENGL_ES_API) failed");
        return nullptr;
    }
    // A surface type of 0 asks for no kind of surface. Leaving the attribute out would not do the
    // same, because EGL's default demands window support.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES2_BIT,
                                    EGL_SURFACE_TYPE,
                                    ctx->surfaceless_ ? 0 : EGL_PBUFFER_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed and still match nothing, so the count is checked as well as the
    // result.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
        // Surfaceless drivers may expose configs without colour bits; any GLES2 config will do,
        // since we render into our own framebuffer object.
        const EGLint anyAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
        if (!eglChooseConfig(display, anyAttribs, &config, 1, &count) || count < 1) {
            fail(error, "no EGL config for OpenGL ES 2");
            return nullptr;
        }
    }
    // Without this attribute EGL would make a version 1 context.
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        fail(error, "eglCreateContext failed");
        return nullptr;
    }
    ctx->context_ = context;
    // The pbuffer only gives eglMakeCurrent a surface to bind; its size does not matter because
    // drawing goes to the framebuffer object.
    if (!ctx->surfaceless_) {
        const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(display, config, pbufferAttribs);
        if (surface == EGL_NO_SURFACE) {
            fail(error, "eglCreatePbufferSurface failed");
            return nullptr;
        }
        ctx->surface_ = surface;
    }
    // glGetString and the framebuffer calls below need a current context.
    if (!ctx->makeCurrent()) {
        fail(error, "eglMakeCurrent failed");
        return nullptr;
    }
    if (const GLubyte* name = glGetString(GL_RENDERER))
        ctx->rendererName_ = reinterpret_cast<const char*>(name);
    if (!ctx->createFramebuffer(error)) return nullptr;
    return ctx;
}

// GL names can only be deleted with their own context current. The context is then unbound before
// it is destroyed, as EGL puts off destroying one that is still current. The context that was
// current before is not restored.
EglContext::~EglContext() {
    if (display_ == nullptr) return;
    if (context_ != nullptr) {
        if (makeCurrent()) destroyFramebuffer();
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    if (surface_ != nullptr) eglDestroySurface(display_, surface_);
    // The display is shared by every context of the process (EGL hands out the same handle), so
    // it stays initialised: terminating it here would pull it from under another live context.
    eglReleaseThread();
}

bool EglContext::makeCurrent() {
    if (display_ == nullptr || context_ == nullptr) return false;
    // Without a pbuffer, EGL_NO_SURFACE is passed for both drawing and reading.
    EGLSurface surface = surface_ != nullptr ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
    return eglMakeCurrent(display_, surface, surface, context_) == EGL_TRUE;
}

void EglContext::endFrame() {
    glFinish();
}

void EglContext::bindFramebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // The viewport belongs to the context, not to the framebuffer, so it is set again with each
    // bind.
    glViewport(0, 0, width_, height_);
}

// The new size is stored first because createFramebuffer() reads it from the fields. The new
// framebuffer is left bound, and its GL name may differ, so callers should not keep an old
// framebuffer() value.
void EglContext::resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    if (!makeCurrent()) return;
    destroyFramebuffer();
    createFramebuffer(nullptr);
}

// Expects this context to be current and no framebuffer names to be held, since it overwrites
// them. On failure the names stay set for destroyFramebuffer() to delete.
bool EglContext::createFramebuffer(std::string* error) {
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &colorRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // Core ES 2.0 has no 8-bit RGBA renderbuffer format. Without either extension the colour
    // buffer is RGBA4, with 16 levels per channel, so pixels read back are coarser.
    const bool rgba8 = hasExtension(ext, "GL_OES_rgb8_rgba8") || hasExtension(ext, "GL_ARM_rgba8");
    glRenderbufferStorage(GL_RENDERBUFFER, rgba8 ? GL_RGBA8_OES : GL_RGBA4, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    // ES 2.0 has no combined attachment point, so the one packed buffer is attached twice. Without
    // the extension there is neither depth nor stencil, and stencilRb_ stays 0.
    if (hasExtension(ext, "GL_OES_packed_depth_stencil")) {
        glGenRenderbuffers(1, &stencilRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, stencilRb_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stencilRb_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencilRb_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "offscreen framebuffer incomplete (0x%x)", status);
        return fail(error, buf);
    }
    glViewport(0, 0, width_, height_);
    return true;
}

void EglContext::destroyFramebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colorRb_) glDeleteRenderbuffers(1, &colorRb_);
    if (stencilRb_) glDeleteRenderbuffers(1, &stencilRb_);
    // Zeroed names make a second call harmless and let createFramebuffer() start afresh.
    fbo_ = colorRb_ = stencilRb_ = 0;
}

} // namespace platform::backends::headless
