#pragma once

#include "platform/display/Texture.h"

#include <memory>

namespace platform::display {

class DisplayObject;

/// A texture that display objects are drawn into, on the GPU (e.g. a picture built once from
/// several objects, or a line drawn into a texture). Starts transparent. Its content lives only
/// on the GPU: a new GL context starts it transparent again.
class RenderTexture : public ConcreteTexture {
public:
    RenderTexture(int width, int height);
    [[nodiscard]] static std::shared_ptr<RenderTexture> create(int width, int height) {
        return std::make_shared<RenderTexture>(width, height);
    }

    /// Draws `object` with its own transformation matrix (its x, y, scale, rotation, pivot relative
    /// to the texture's top-left), or with `matrix` when given, at `alpha`. Needs a live Renderer
    /// (logs and does nothing otherwise).
    void draw(DisplayObject& object, const Matrix* matrix = nullptr, double alpha = 1);
    /// Back to transparent.
    void clear();
    /// The current content, RGBA premultiplied, rows top to bottom (empty without a Renderer).
    [[nodiscard]] std::vector<std::uint8_t> readPixels();
};

} // namespace platform::display
