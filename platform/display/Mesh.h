#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::display {

/// One vertex of a mesh: a position in the mesh's space, texture coordinates (0..1 over the
/// mesh's texture, whatever region of its root that texture is), a colour 0xRRGGBB and an alpha.
/// With a texture the colour tints it (multiplies); without one it is the colour drawn.
struct MeshVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    unsigned color = 0xFFFFFF;
    float alpha = 1;
};

/// Triangles with an optional texture: the base of Quad, Image and the slice images, and what
/// the Painter batches. Subclasses fill `vertices_` and `indices_` (three indices a triangle,
/// at most 65535 vertices) and call `setRequiresRedraw()` after changing them.
class Mesh : public DisplayObject {
public:
    Mesh() = default;

    [[nodiscard]] const std::vector<MeshVertex>& vertices() const { return vertices_; }
    [[nodiscard]] const std::vector<std::uint16_t>& indices() const { return indices_; }
    [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return texture_; }
    /// Linear (true) or nearest-pixel (false) sampling of the texture.
    [[nodiscard]] bool smoothing() const { return smoothing_; }
    void setSmoothing(bool value);

    [[nodiscard]] Rectangle getBounds(const DisplayObject* targetSpace) const override;
    void render(Painter& painter) override;
    /// Lets go of the texture (which stays alive for its other users) and disposes the object.
    void dispose() override;

protected:
    /// The box used for bounds and hit tests; by default the box around every vertex.
    [[nodiscard]] virtual Rectangle localBounds() const;

    std::vector<MeshVertex> vertices_;
    std::vector<std::uint16_t> indices_;
    std::shared_ptr<Texture> texture_;
    bool smoothing_ = true;
};

} // namespace platform::display
