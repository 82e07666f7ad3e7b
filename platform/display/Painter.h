#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/Mesh.h"
#include "platform/display/ShaderProgram.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform::display {

class ConcreteTexture;
class Texture;

/// What the painter applies to everything drawn: the current space (object space to
/// render-target pixels), the accumulated alpha, blend mode, colour multiplier and clip.
struct RenderState {
    Matrix matrix;
    double alpha = 1;
    BlendMode blendMode = BlendMode::Normal;
    float tintR = 1, tintG = 1, tintB = 1;
    /// In render-target pixels; none = the whole target.
    std::optional<Rectangle> clip;
};

/// Draws the display list: display objects call it from `render(Painter&)`.
///
/// Everything becomes textured, coloured triangles gathered into one batch; the batch is sent to
/// GL only when the texture (or its sampling), the blend mode, the clip or the render target
/// changes, or at the end of the frame. Vertices are transformed on the CPU, so objects of any
/// transform share a batch.
///
///     void MyThing::render(Painter& painter) {
///         painter.pushState();
///         painter.transform(Matrix::translation(10, 0));
///         painter.batchMesh(texture_.get(), vertices_, indices_);
///         painter.drawChild(*label_);
///         painter.popState();
///     }
///
/// Only one Painter exists per Renderer; it needs the Renderer's GL context to be current.
class Painter {
public:
    /// Counters of the current (or, after the frame, the last) frame.
    struct Stats {
        int drawCalls = 0;       ///< glDrawElements calls for batches
        int vertices = 0;        ///< vertices sent
        int filterPasses = 0;    ///< shader passes run by filters
        int filterCacheHits = 0; ///< filtered objects drawn from their cache
    };

    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    ~Painter();

    // -- state ------------------------------------------------------------------------------
    /// Saves the state; every push needs its pop.
    void pushState();
    void popState();
    [[nodiscard]] const RenderState& state() const { return states_.back(); }
    /// Enters a child space: `objectToParent` is applied before the current matrix.
    void transform(const Matrix& objectToParent);
    /// Replaces the current matrix (object space to render-target pixels).
    void setMatrix(const Matrix& matrix);
    void multiplyAlpha(double alpha);
    /// Auto keeps the current mode.
    void setBlendMode(BlendMode mode);
    /// Multiplies the colour multiplier by 0xRRGGBB.
    void multiplyTint(unsigned rgb);
    /// Narrows the clip to `localRect` of the current space (its axis-aligned box when the
    /// space is rotated). False when nothing is left visible: skip drawing then.
    bool clipRect(const Rectangle& localRect);

    // -- drawing ----------------------------------------------------------------------------
    /// Adds triangles in the current space: `indices` index into `vertices`, three a triangle.
    /// A null texture draws the vertex colours. At most 65535 vertices per call.
    void batchMesh(const Texture* texture, std::span<const MeshVertex> vertices,
                   std::span<const std::uint16_t> indices, bool smoothing = true);
    /// Adds a rectangle showing the whole `texture` (or colour without one).
    void batchQuad(const Texture* texture, const Rectangle& rect, unsigned color = 0xFFFFFF, double alpha = 1,
                   bool smoothing = true);
    /// Draws a child with its transform, alpha, blend mode and filter (skipped while invisible
    /// or fully transparent).
    void drawChild(DisplayObject& child);
    /// Sends the pending batch to GL.
    void flush();

    // -- render targets ---------------------------------------------------------------------
    /// Draws into `target` from now on, with a fresh state (identity matrix: the target's
    /// pixels, top-left origin). Cleared to transparent when `clear` is set.
    void pushRenderTarget(ConcreteTexture& target, bool clear);
    void popRenderTarget();
    [[nodiscard]] int targetWidth() const;
    [[nodiscard]] int targetHeight() const;
    /// Runs `program` over all of `output` (a fresh texture of the given size), with `inputs`
    /// bound to texture units 0, 1, ... and texture coordinates 0..1 spanning each input.
    /// The program's samplers must be set to those units.
    void runFilterPass(ShaderProgram& program, std::span<ConcreteTexture* const> inputs,
                       ConcreteTexture& output);

    [[nodiscard]] const Stats& stats() const { return stats_; }
    /// Filters report their work here.
    Stats& mutableStats() { return stats_; }

private:
    friend class Renderer;
    Painter();

    struct GpuVertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    struct Target {
        ConcreteTexture* texture; // null: the screen
        unsigned framebuffer;
        int width;
        int height;
        bool flipY; // the screen's rows run bottom-up
        size_t stateDepth;
    };
    struct ScissorBox {
        int x = 0, y = 0, w = 0, h = 0;
        bool operator==(const ScissorBox&) const = default;
    };

    void beginFrame(unsigned framebuffer, int width, int height);
    void endFrame();
    void bindTarget(const Target& target);
    void prepareBatch(ConcreteTexture* texture, bool smoothing, size_t newVertices);
    std::optional<ScissorBox> currentScissor() const;
    void applyBlend(BlendMode mode);

    std::vector<RenderState> states_;
    std::vector<Target> targets_;

    std::vector<GpuVertex> vertices_;
    std::vector<std::uint16_t> indices_;
    ConcreteTexture* batchTexture_ = nullptr;
    bool batchSmoothing_ = true;
    BlendMode batchBlend_ = BlendMode::Normal;
    std::optional<ScissorBox> batchScissor_;

    ShaderProgram program_;
    std::shared_ptr<ConcreteTexture> white_;
    unsigned vbo_ = 0;
    unsigned ibo_ = 0;
    Stats stats_;
};

} // namespace platform::display
