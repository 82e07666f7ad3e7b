#pragma once

#include "platform/display/Quad.h"

namespace platform::display {

/// A quad showing a texture, tinted by its colour (0xFFFFFF: as is).
///
/// The image starts at its texture's size; `setTexture` keeps the current size (call
/// `readjustSize()` to take the new texture's). A trimmed texture (with a frame) still occupies
/// its whole frame for bounds and hits, its pixels drawn where the frame puts them. Texture
/// coordinates are per corner (0..1 over the texture) and may be set to crop: e.g. half the width
/// with u = 0.5 on the right corners shows the left half of the picture.
class Image : public Quad {
public:
    /// A null texture logs an error and shows the placeholder.
    explicit Image(std::shared_ptr<Texture> texture);
    [[nodiscard]] static std::shared_ptr<Image> create(std::shared_ptr<Texture> texture) {
        return std::make_shared<Image>(std::move(texture));
    }

    void setTexture(std::shared_ptr<Texture> texture);
    /// Resizes to the texture's width and height.
    void readjustSize();
    using Quad::readjustSize;

    [[nodiscard]] Point texCoords(int corner) const;
    void setTexCoords(int corner, Point uv);

protected:
    void updatePositions() override;
};

} // namespace platform::display
