// Renderer file: batches triangles and sends them to OpenGL ES 2.0.
#include "platform/display/Painter.h"

#include "platform/display/FragmentFilter.h"
#include "platform/display/GpuContext.h"
#include "platform/display/Texture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::display {

namespace {

// Multiplies the texel by the vertex colour. batchMesh has already multiplied alpha into that
// colour, so with a premultiplied texture the product is premultiplied too, as the Normal blend
// factors expect.
const char* kBatchFragment = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Indices are 16 bits wide; a full batch uses 0 to 65534.
constexpr size_t kMaxBatchVertices = 65535;

// Clamps, then rounds to nearest: 0.5 becomes 128, and 1.2 becomes 255.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

Painter::Painter() : program_(ShaderProgram::standardVertexSource(), kBatchFragment) {
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // A white texel leaves the vertex colour unchanged, so untextured meshes go through the same
    // shader and batching as textured ones.
    white_ = std::make_shared<ConcreteTexture>(1, 1, std::vector<std::uint8_t>{255, 255, 255, 255});
    program_.setSampler("u_texture", 0);
    states_.emplace_back();
    // Room for 1024 quads at four vertices and six indices each; the vectors grow beyond that if
    // needed.
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

Painter::~Painter() {
    // At generation 0 no Renderer is alive to delete the buffer names with.
    if (gpu::generation() != 0) {
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
    }
}

// -- state --------------------------------------------------------------------------------------

void Painter::pushState() {
    states_.push_back(states_.back());
}

void Painter::popState() {
    // The bottom state always stays, because the other methods read states_.back() without
    // checking.
    if (states_.size() > 1) states_.pop_back();
}

void Painter::transform(const Matrix& objectToParent) {
    RenderState& s = states_.back();
    // The child's matrix comes first: an offset of 10 inside a space scaled by 2 moves the object
    // 20 pixels.
    s.matrix = objectToParent.then(s.matrix);
}

void Painter::setMatrix(const Matrix& matrix) {
    states_.back().matrix = matrix;
}

void Painter::multiplyAlpha(double alpha) {
    states_.back().alpha *= alpha;
}

void Painter::setBlendMode(BlendMode mode) {
    if (mode != BlendMode::Auto) states_.back().blendMode = mode;
}

// Like the matrix and alpha, the tint is baked into vertices by batchMesh, so changing it affects
// later meshes only and doesn't break the batch.
void Painter::multiplyTint(unsigned rgb) {
    RenderState& s = states_.back();
    s.tintR *= static_cast<float>(colorRed(rgb));
    s.tintG *= static_cast<float>(colorGreen(rgb));
    s.tintB *= static_cast<float>(colorBlue(rgb));
}

bool Painter::clipRect(const Rectangle& localRect) {
    RenderState& s = states_.back();
    Rectangle r = s.matrix.transformBounds(localRect);
    const Rectangle whole{0, 0, double(targetWidth()), double(targetHeight())};
    // Intersecting with the current clip means nested clips can only shrink. On a 100x100 target,
    // a first clip of (50, 50, 100, 100) becomes (50, 50, 50, 50). The result is stored even when
    // empty; popState brings back the outer clip.
    r = s.clip ? s.clip->intersection(r) : whole.intersection(r);
    s.clip = r;
    return !r.isEmpty();
}

int Painter::targetWidth() const {
    return targets_.empty() ? 1 : targets_.back().width;
}
int Painter::targetHeight() const {
    return targets_.empty() ? 1 : targets_.back().height;
}

// -- batching -----------------------------------------------------------------------------------

std::optional<Painter::ScissorBox> Painter::currentScissor() const {
    const RenderState& s = states_.back();
    if (!s.clip || targets_.empty()) return std::nullopt;
    const Target& t = targets_.back();
    // Edges are rounded, not the width and height, so two clips that share an edge meet on the
    // same pixel column or row.
    const int x0 = std::clamp(static_cast<int>(std::lround(s.clip->x)), 0, t.width);
    const int x1 = std::clamp(static_cast<int>(std::lround(s.clip->right())), 0, t.width);
    const int y0 = std::clamp(static_cast<int>(std::lround(s.clip->y)), 0, t.height);
    const int y1 = std::clamp(static_cast<int>(std::lround(s.clip->bottom())), 0, t.height);
    ScissorBox box;
    box.x = x0;
    box.w = std::max(0, x1 - x0);
    box.h = std::max(0, y1 - y0);
    // GL counts scissor rows from the bottom. On a screen 100 high, a clip from y 10 to 30 gets
    // box.y = 70 and height 20; texture targets need no flip.
    box.y = t.flipY ? t.height - y1 : y0;
    return box;
}

void Painter::prepareBatch(ConcreteTexture* texture, bool smoothing, size_t newVertices) {
    const RenderState& s = states_.back();
    const auto scissor = currentScissor();
    // The old batch must go out before the fields below are overwritten, since flush draws with
    // them. Only settings that GL holds for a whole draw call are compared.
    if (!indices_.empty() &&
        (texture != batchTexture_ || smoothing != batchSmoothing_ || s.blendMode != batchBlend_ ||
         scissor != batchScissor_ || vertices_.size() + newVertices > kMaxBatchVertices))
        flush();
    // A bare pointer: the texture has to stay alive until this batch is flushed.
    batchTexture_ = texture;
    batchSmoothing_ = smoothing;
    batchBlend_ = s.blendMode;
    batchScissor_ = scissor;
}

void Painter::batchMesh(const Texture* texture, std::span<const MeshVertex> vertices,
                        std::span<const std::uint16_t> indices, bool smoothing) {
    if (vertices.empty() || indices.empty() || targets_.empty()) return;
    if (vertices.size() > kMaxBatchVertices) {
        std::fprintf(stderr, "[display] mesh of %zu vertices skipped (at most %zu)\n", vertices.size(),
                     kMaxBatchVertices);
        return;
    }
    ConcreteTexture* root = white_.get();
    Texture::UVTransform uvt;
    if (texture != nullptr) {
        if (texture->isDisposed() || texture->root() == nullptr) return;
        // Batching by root lets different regions of one atlas share a draw call.
        root = texture->root();
        uvt = texture->uvTransform();
    }
    const RenderState& s = states_.back();
    if (s.alpha <= 0) return;
    prepareBatch(root, smoothing, vertices.size());

    const auto a = static_cast<float>(s.matrix.a), b = static_cast<float>(s.matrix.b);
    const auto c = static_cast<float>(s.matrix.c), d = static_cast<float>(s.matrix.d);
    const auto tx = static_cast<float>(s.matrix.tx), ty = static_cast<float>(s.matrix.ty);
    const auto alpha = static_cast<float>(s.alpha);
    // Read after prepareBatch, which may have flushed and emptied vertices_; an earlier value
    // would shift the indices.
    const auto base = static_cast<std::uint16_t>(vertices_.size());
    for (const MeshVertex& v : vertices) {
        GpuVertex g;
        g.x = a * v.x + c * v.y + tx;
        g.y = b * v.x + d * v.y + ty;
        // Maps 0..1 over the texture to its region of the root: with scale 0.25 and offset 0.5, u
        // = 1 becomes 0.75.
        g.u = v.u * uvt.scaleU + uvt.offsetU;
        g.v = v.v * uvt.scaleV + uvt.offsetV;
        const float va = v.alpha * alpha;
        // Colours are premultiplied: 0xFF8000 with va 0.5 and no tint is stored as 128, 64, 0,
        // 128.
        g.r = toByte(static_cast<float>((v.color >> 16) & 0xFF) / 255.0f * s.tintR * va);
        g.g = toByte(static_cast<float>((v.color >> 8) & 0xFF) / 255.0f * s.tintG * va);
        g.b = toByte(static_cast<float>(v.color & 0xFF) / 255.0f * s.tintB * va);
        g.a = toByte(va);
        vertices_.push_back(g);
    }
    const auto count = static_cast<std::uint16_t>(vertices.size());
    // Indices are moved past the vertices already batched. One beyond the mesh's own vertices is
    // clamped to its last, so it can't reach into another mesh: with base 100 and 4 vertices,
    // index 9 becomes 103.
    for (std::uint16_t i : indices)
        indices_.push_back(static_cast<std::uint16_t>(base + std::min<std::uint16_t>(i, count - 1)));
    stats_.vertices += static_cast<int>(vertices.size());
}

void Painter::batchQuad(const Texture* texture, const Rectangle& rect, unsigned color, double alpha,
                        bool smoothing) {
    const auto l = static_cast<float>(rect.x), t = static_cast<float>(rect.y);
    const auto r = static_cast<float>(rect.right()), bt = static_cast<float>(rect.bottom());
    const auto al = static_cast<float>(alpha);
    const MeshVertex v[4] = {
        {l, t, 0, 0, color, al}, {r, t, 1, 0, color, al}, {l, bt, 0, 1, color, al}, {r, bt, 1, 1, color, al}};
    // Two triangles sharing the diagonal between corners 1 and 2; corners run top left, top right,
    // bottom left, bottom right.
    static constexpr std::uint16_t idx[6] = {0, 1, 2, 1, 3, 2};
    batchMesh(texture, v, idx, smoothing);
}

// The push comes first so that one pop undoes the child's transform, alpha and blend mode
// together. Alpha accumulates: a child at 0.5 in a parent at 0.5 draws at 0.25. With a filter,
// renderObject takes the place of the direct render call and finds this same state set.
void Painter::drawChild(DisplayObject& child) {
    if (!child.visible() || child.alpha() <= 0 || child.isDisposed()) return;
    pushState();
    transform(child.transformationMatrix());
    multiplyAlpha(child.alpha());
    setBlendMode(child.blendMode());
    if (const auto& filter = child.filter())
        filter->renderObject(*this, child);
    else
        child.render(*this);
    popState();
}

// The factors work on premultiplied colours. Normal gives src + dst x (1 - alpha). Screen gives
// src + dst x (1 - src), so 0.5 over 0.5 makes 0.75. Erase ignores the source colour and only
// scales down what is there: alpha 0.25 leaves 75 percent. Multiply leaves the target unchanged
// where the source is fully transparent.
void Painter::applyBlend(BlendMode mode) {
    switch (mode) {
    case BlendMode::Add:
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case BlendMode::Multiply:
        glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Screen:
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
        break;
    case BlendMode::Erase:
        glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::None:
        glBlendFunc(GL_ONE, GL_ZERO);
        break;
    case BlendMode::Auto:
    case BlendMode::Normal:
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
}

void Painter::flush() {
    if (indices_.empty()) {
        vertices_.clear();
        return;
    }
    // Without a texture name or a usable program the batch is dropped, but still cleared below so
    // that the next one starts from index 0.
    const unsigned tex = batchTexture_ ? batchTexture_->glTexture() : 0;
    if (tex != 0 && program_.use()) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        // Filtering belongs to the bound GL texture, not to the draw call, so it is applied after
        // the bind and for each batch.
        batchTexture_->applySmoothing(batchSmoothing_);
        applyBlend(batchBlend_);
        // GL keeps the scissor between draws, so both cases set it explicitly.
        if (batchScissor_) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(batchScissor_->x, batchScissor_->y, batchScissor_->w, batchScissor_->h);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(GpuVertex)),
                     vertices_.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint16_t)), indices_.data(),
                     GL_STREAM_DRAW);
        // The last arguments are byte offsets into GpuVertex: position at 0, texture coordinates
        // at 8, colour at 16. The colour bytes are normalised, so the shader sees 255 as 1. A
        // change to the struct has to be matched here and in runFilterPass.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<const void*>(0));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<const void*>(8));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                              reinterpret_cast<const void*>(16));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, nullptr);
        ++stats_.drawCalls;
    }
    vertices_.clear();
    indices_.clear();
}

// -- frames and render targets --------------------------------------------------------------------

void Painter::bindTarget(const Target& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    // Maps pixels to GL's -1..1: at width 200, sx is 0.01, so x = 0 lands on -1 and x = 200 on 1.
    // On the screen y = 0 maps to +1, the top; in a texture it maps to -1, the first row. The
    // projection is a uniform, so pending triangles must be flushed before the target changes.
    const float sx = 2.0f / static_cast<float>(target.width);
    const float sy = 2.0f / static_cast<float>(target.height);
    if (target.flipY)
        program_.setUniform("u_projection", sx, -sy, -1.0f, 1.0f);
    else
        program_.setUniform("u_projection", sx, sy, -1.0f, -1.0f);
}

void Painter::beginFrame(unsigned framebuffer, int width, int height) {
    stats_ = {};
    states_.assign(1, RenderState{});
    // Sizes are raised to at least 1, since bindTarget divides by them.
    targets_.assign(1, Target{nullptr, framebuffer, std::max(1, width), std::max(1, height), true, 1});
    vertices_.clear();
    indices_.clear();
    bindTarget(targets_.back());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    // flush relies on blending and the three vertex arrays being on, and does not enable them
    // itself.
    glEnable(GL_BLEND);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
}

void Painter::endFrame() {
    flush();
    // Closes targets left pushed, flushing each one's triangles into it.
    while (targets_.size() > 1)
        popRenderTarget();
    // With no target, batchMesh ignores calls until the next beginFrame. The counters survive
    // until then.
    targets_.clear();
    states_.assign(1, RenderState{});
    glDisable(GL_SCISSOR_TEST);
    gpu::checkError("frame");
}

void Painter::pushRenderTarget(ConcreteTexture& target, bool clear) {
    // Triangles gathered so far belong to the previous target.
    flush();
    const unsigned fbo = target.glFramebuffer();
    // The state depth is taken before the fresh state is added, so popRenderTarget can return to
    // it: pushed at depth 3, the stack grows to 4 and is cut back to 3, along with anything pushed
    // in between.
    targets_.push_back(
        Target{&target, fbo, target.pixelWidth(), target.pixelHeight(), false, states_.size()});
    states_.emplace_back();
    bindTarget(targets_.back());
    if (clear) {
        // glClear obeys the scissor; a box left over from an earlier batch would limit the
        // clearing.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    target.markGpuContent();
}

void Painter::popRenderTarget() {
    // The frame's own target stays; endFrame removes it.
    if (targets_.size() <= 1) return;
    flush();
    const size_t depth = targets_.back().stateDepth;
    targets_.pop_back();
    states_.resize(std::max<size_t>(1, depth));
    bindTarget(targets_.back());
}

void Painter::runFilterPass(ShaderProgram& program, std::span<ConcreteTexture* const> inputs,
                            ConcreteTexture& output) {
    // Pending triangles need the current framebuffer and blending, both changed below.
    flush();
    const unsigned fbo = output.glFramebuffer();
    if (fbo == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const int w = output.pixelWidth(), h = output.pixelHeight();
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    // The pass overwrites its output instead of mixing with the old pixels.
    glDisable(GL_BLEND);
    program.setUniform("u_projection", 2.0f / static_cast<float>(w), 2.0f / static_cast<float>(h), -1.0f,
                       -1.0f);
    // An input must not be the output itself, as GL leaves reading from the texture being drawn to
    // undefined. A null input binds texture 0 to keep the later units in place.
    for (size_t i = 0; i < inputs.size(); ++i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        const unsigned tex = inputs[i] ? inputs[i]->glTexture() : 0;
        glBindTexture(GL_TEXTURE_2D, tex);
        if (tex != 0) inputs[i]->applySmoothing(true);
    }
    glActiveTexture(GL_TEXTURE0);
    if (program.use()) {
        const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
        // Covers the output pixel for pixel. With the unflipped projection, v = 0 falls on the
        // output's first row, so chained passes keep the picture's orientation.
        const GpuVertex quad[4] = {{0, 0, 0, 0, 255, 255, 255, 255},
                                   {fw, 0, 1, 0, 255, 255, 255, 255},
                                   {0, fh, 0, 1, 255, 255, 255, 255},
                                   {fw, fh, 1, 1, 255, 255, 255, 255}};
        static constexpr std::uint16_t idx[6] = {0, 1, 2, 1, 3, 2};
        // The batch buffers can be reused because flush uploads its data afresh for each draw.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof idx, idx, GL_STREAM_DRAW);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<const void*>(0));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<const void*>(8));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                              reinterpret_cast<const void*>(16));
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        ++stats_.filterPasses;
    }
    output.markGpuContent();
    glEnable(GL_BLEND);
    // Restores the framebuffer, viewport and projection for the drawing that follows; outside a
    // frame there is no target to return to.
    if (!targets_.empty()) bindTarget(targets_.back());
}

} // namespace platform::display
