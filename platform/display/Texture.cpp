// Renderer file: creates and uploads GL textures.
#include "platform/display/Texture.h"

#include "platform/display/GpuContext.h"
#include "platform/display/SubTexture.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>

namespace platform::display {

namespace {

// Does not own the texture: the static pointer inside placeholder() does. Null until that function
// has first run, and again once the texture is destroyed.
ConcreteTexture* g_placeholder = nullptr;

// Scales each colour channel by its pixel's alpha. Adding 127 before dividing rounds to the
// nearest value: 200 at alpha 128 gives 25727 / 255 = 100. Opaque pixels are skipped, since
// scaling by 255 / 255 changes nothing.
std::vector<std::uint8_t> premultiply(std::vector<std::uint8_t> px) {
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        const unsigned a = px[i + 3];
        if (a == 255) continue;
        px[i] = static_cast<std::uint8_t>((px[i] * a + 127) / 255);
        px[i + 1] = static_cast<std::uint8_t>((px[i + 1] * a + 127) / 255);
        px[i + 2] = static_cast<std::uint8_t>((px[i + 2] * a + 127) / 255);
    }
    return px;
}

} // namespace

const std::optional<Rectangle>& Texture::frame() const {
    // The result is a reference, so the empty value has to outlive the call.
    static const std::optional<Rectangle> none;
    return none;
}

bool Texture::isPlaceholder() const {
    // Compares the root storage and not this object, so a view whose root is the placeholder
    // counts too. The null test keeps a missing root from matching g_placeholder while that is
    // still null.
    return root() != nullptr && root() == g_placeholder;
}

std::shared_ptr<Texture> Texture::fromPixels(const std::uint8_t* rgba, std::size_t byteCount, int width,
                                             int height, PixelOptions options) {
    // Checked before the copy below, which reads width * height * 4 bytes from the pointer. The
    // casts make the product a size_t calculation instead of an int one.
    if (rgba == nullptr || width < 1 || height < 1 ||
        byteCount < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        std::fprintf(stderr,
                     "[display] texture from pixels refused (%dx%d, %zu bytes): using the placeholder\n",
                     width, height, byteCount);
        return placeholder();
    }
    std::vector<std::uint8_t> px(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
    return fromPixels(std::move(px), width, height, options);
}

std::shared_ptr<Texture> Texture::fromPixels(std::vector<std::uint8_t> rgba, int width, int height,
                                             PixelOptions options) {
    if (width < 1 || height < 1 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        std::fprintf(stderr,
                     "[display] texture from pixels refused (%dx%d, %zu bytes): using the placeholder\n",
                     width, height, rgba.size());
        return placeholder();
    }
    // Drops surplus bytes, so the buffer holds exactly the pixels of the given size.
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // ConcreteTexture expects premultiplied colour, so straight alpha is converted here unless the
    // caller says it has been done.
    if (!options.premultiplied) rgba = premultiply(std::move(rgba));
    return std::make_shared<ConcreteTexture>(width, height, std::move(rgba));
}

std::shared_ptr<Texture> Texture::fromColor(int width, int height, unsigned rgb, double alpha) {
    // Raising sizes below 1 keeps fromPixels from refusing them and returning the placeholder.
    width = std::max(1, width);
    height = std::max(1, height);
    // Adding 0.5 before the cast rounds to nearest: alpha 0.5 gives 127.5 + 0.5 = 128.
    const auto a = static_cast<std::uint8_t>(std::clamp(alpha, 0.0, 1.0) * 255 + 0.5);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = (rgb >> 16) & 0xFF;
        px[i + 1] = (rgb >> 8) & 0xFF;
        px[i + 2] = rgb & 0xFF;
        px[i + 3] = a;
    }
    return fromPixels(std::move(px), width, height);
}

std::shared_ptr<Texture> Texture::placeholder() {
    // Built on the first call and shared by later ones; C++ runs the initialiser of a local static
    // once, even with several threads.
    static const std::shared_ptr<ConcreteTexture> instance = [] {
        constexpr int size = 64, cell = 8;
        std::vector<std::uint8_t> px(size * size * 4);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // The parity of the summed cell indices makes the checkerboard: x = 8, y = 0 gives
                // 1 and is black, while x = 8, y = 8 gives 2 and is magenta.
                const bool magenta = ((x / cell) + (y / cell)) % 2 == 0;
                std::uint8_t* p = &px[static_cast<size_t>(y * size + x) * 4];
                p[0] = magenta ? 255 : 0;
                p[1] = 0;
                p[2] = magenta ? 255 : 0;
                p[3] = 255;
            }
        }
        auto t = std::make_shared<ConcreteTexture>(size, size, std::move(px));
        g_placeholder = t.get();
        return t;
    }();
    return instance;
}

// -- ConcreteTexture --------------------------------------------------------------------------

ConcreteTexture::ConcreteTexture(int width, int height, std::vector<std::uint8_t> premultipliedRgba)
    : width_(std::max(1, width)), height_(std::max(1, height)), pixels_(std::move(premultipliedRgba)) {}

ConcreteTexture::~ConcreteTexture() {
    // Cleared so that later comparisons in isPlaceholder and dispose do not use the address of a
    // destroyed object.
    if (this == g_placeholder) g_placeholder = nullptr;
    releaseGpu();
}

void ConcreteTexture::dispose() {
    // The placeholder stands in for many failed textures at once, so disposing of it through one
    // holder must not take it from the others. A second call does nothing.
    if (this == g_placeholder || disposed_) return;
    disposed_ = true;
    releaseGpu();
    pixels_.clear();
    // clear() alone keeps the capacity, so this asks for the memory back.
    pixels_.shrink_to_fit();
}

void ConcreteTexture::releaseGpu() {
    // Names made in another (or a destroyed) context are not ours to delete any more.
    if (glGeneration_ != 0 && glGeneration_ == gpu::generation()) {
        if (glFbo_ != 0) glDeleteFramebuffers(1, &glFbo_);
        if (glName_ != 0) glDeleteTextures(1, &glName_);
    }
    // Reset whether or not anything was deleted, so no stale name survives. With smoothing_ at -1,
    // the next applySmoothing call sets the filters anew.
    glFbo_ = 0;
    glName_ = 0;
    glGeneration_ = 0;
    smoothing_ = -1;
}

bool Texture::upload() {
    auto* storage = root();
    // Generation 0 means there is no context to upload to, so no GL call is made.
    if (!storage || storage->isDisposed() || gpu::generation() == 0) return false;
    return storage->glTexture() != 0;
}

bool Texture::isUploaded() const {
    const auto* storage = root();
    return storage && storage->hasGlTexture();
}

bool ConcreteTexture::hasGlTexture() const {
    const std::uint64_t gen = gpu::generation();
    // The generation has to match as well: after the context is replaced, glName_ may still be
    // non-zero but names nothing in the new one.
    return !disposed_ && gen != 0 && glName_ != 0 && glGeneration_ == gen;
}

unsigned ConcreteTexture::glTexture() {
    if (disposed_) return 0;
    const std::uint64_t gen = gpu::generation();
    if (gen == 0) return 0;
    if (glName_ != 0 && glGeneration_ == gen) return glName_;
    // Reached with no texture yet, or with names from an earlier context. Those are forgotten
    // without a delete call, which could hit unrelated objects in the current context.
    glName_ = 0;
    glFbo_ = 0;
    smoothing_ = -1;
    glGeneration_ = gen;
    glGenTextures(1, &glName_);
    glBindTexture(GL_TEXTURE_2D, glName_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // False when there is no full CPU copy. The null pointer passed below then makes GL allocate
    // storage of that size without filling it.
    const bool hasPixels = pixels_.size() >= static_cast<size_t>(width_) * height_ * 4;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 hasPixels ? pixels_.data() : nullptr);
    if (!hasPixels) {
        // GPU-only content is undefined after (re)creation: start transparent.
        gpuHasContent_ = false;
    }
    // smoothing_ was reset above, so this does set both filters. GL's default minifying filter
    // needs mipmaps, and without them the texture would be incomplete and sample as black.
    applySmoothing(true);
    gpu::checkError("texture upload");
    return glName_;
}

// Changes whichever texture is bound to GL_TEXTURE_2D, so this one must be bound before the call.
// The cached smoothing_ value saves repeated GL calls.
void ConcreteTexture::applySmoothing(bool smoothing) {
    const int wanted = smoothing ? 1 : 0;
    if (smoothing_ == wanted) return;
    smoothing_ = wanted;
    const GLint filter = smoothing ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

unsigned ConcreteTexture::glFramebuffer() {
    // Has to come before the glFbo_ test: after a context change glTexture() zeroes glFbo_, so an
    // old framebuffer name is not returned.
    const unsigned tex = glTexture();
    if (tex == 0) return 0;
    if (glFbo_ != 0) return glFbo_;
    GLint previous = 0;
    // Saved and bound again at the end, so creating the framebuffer in the middle of drawing does
    // not redirect the caller's output.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &glFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, glFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    // The clear acts on the bound framebuffer, so it must follow the attachment of the texture.
    if (!gpuHasContent_) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        std::fprintf(stderr, "[display] render target %dx%d incomplete (0x%x)\n", width_, height_, status);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return glFbo_;
}

// -- SubTexture -------------------------------------------------------------------------------

SubTexture::SubTexture(std::shared_ptr<Texture> parent, const Rectangle& region,
                       std::optional<Rectangle> frame)
    : parent_(std::move(parent)), region_(region), frame_(frame) {
    // Without a parent, uv_ keeps its initial value and regionInRoot returns the region as given.
    if (!parent_) return;
    // Compose with the parent's mapping so drawing never walks the chain. Regions are given in
    // the parent's region pixels (untrimmed storage, not its frame).
    const UVTransform& p = parent_->uvTransform();
    const Rectangle pr = parent_->regionInRoot();
    // An empty parent region would otherwise cause a division by zero below.
    const double rw = pr.width > 0 ? pr.width : 1, rh = pr.height > 0 ? pr.height : 1;
    // The region's share of its parent is scaled by the parent's own share of the root. With a
    // parent 50 wide, scaleU 0.5 and offsetU 0.25, a region at x = 10 that is 25 wide gets scaleU
    // 0.5 * 25 / 50 = 0.25 and offsetU 0.25 + 0.5 * 10 / 50 = 0.35.
    uv_.scaleU = static_cast<float>(p.scaleU * region.width / rw);
    uv_.scaleV = static_cast<float>(p.scaleV * region.height / rh);
    uv_.offsetU = static_cast<float>(p.offsetU + p.scaleU * region.x / rw);
    uv_.offsetV = static_cast<float>(p.offsetV + p.scaleV * region.y / rh);
}

Rectangle SubTexture::regionInRoot() const {
    if (!parent_) return region_;
    // Goes up through nested parents, adding their offsets: a region at x = 10 inside one at x =
    // 25 of the root starts at 35. The size stays that of this region and is not clipped to the
    // parent.
    const Rectangle p = parent_->regionInRoot();
    return {p.x + region_.x, p.y + region_.y, region_.width, region_.height};
}

} // namespace platform::display
