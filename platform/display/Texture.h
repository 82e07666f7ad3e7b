#pragma once

#include "platform/display/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::display {

class ConcreteTexture;

/// How pixel input is to be read.
struct TexturePixelOptions {
    bool premultiplied = false; ///< the RGB values are already multiplied by alpha
};

/// Pixels to draw with, in points (1 point = 1 texture pixel: there is no content scale factor).
///
/// Premultiplied alpha: every texture holds premultiplied RGBA on the GPU, whatever it was made
/// from, and the renderer blends with premultiplied blend functions. `fromPixels` premultiplies
/// straight-alpha input (what PNG decoders give) unless told the input is premultiplied already.
///
/// A texture is either a `ConcreteTexture` (owns storage: CPU pixels and the GPU copy, made by
/// `upload()` or else at first draw) or a `SubTexture` (a region of another texture, as atlases hand out).
/// Textures are shared: hold them by shared_ptr. `dispose()` frees the storage at once; a display object
/// still showing a disposed texture draws nothing.
///
/// No mipmaps and clamped edges, so non-power-of-two sizes work everywhere WebGL 1 runs.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    using PixelOptions = TexturePixelOptions;

    /// A texture from width x height RGBA bytes (rows top to bottom, 4 bytes a pixel). Invalid
    /// input (a size below 1, or fewer bytes than width*height*4) logs one error and gives the
    /// placeholder.
    [[nodiscard]] static std::shared_ptr<Texture> fromPixels(const std::uint8_t* rgba, std::size_t byteCount,
                                                             int width, int height,
                                                             PixelOptions options = {});
    [[nodiscard]] static std::shared_ptr<Texture> fromPixels(std::vector<std::uint8_t> rgba, int width,
                                                             int height, PixelOptions options = {});
    /// A texture of one colour (0xRRGGBB) and alpha.
    [[nodiscard]] static std::shared_ptr<Texture> fromColor(int width, int height, unsigned rgb,
                                                            double alpha = 1);
    /// The shared stand-in for a missing or corrupt picture: 64 x 64, magenta and black squares
    /// of 8 x 8. Never disposed.
    [[nodiscard]] static std::shared_ptr<Texture> placeholder();

    /// The size the texture shows at: its frame's size when it has one, else its region's.
    [[nodiscard]] virtual double width() const = 0;
    [[nodiscard]] virtual double height() const = 0;
    /// Trimming: the untrimmed frame around the stored pixels. x and y are an atlas's frameX and
    /// frameY (zero or negative): the stored pixels start at (-x, -y) inside a frame of width x
    /// height. None when the texture is not trimmed.
    [[nodiscard]] virtual const std::optional<Rectangle>& frame() const;
    /// The texture that owns the storage (this one for a ConcreteTexture).
    [[nodiscard]] virtual ConcreteTexture* root() const = 0;
    /// This texture's pixels inside its root, in root pixels.
    [[nodiscard]] virtual Rectangle regionInRoot() const = 0;

    /// Maps texture coordinates of this texture (0..1 over its region) to the root's.
    struct UVTransform {
        float scaleU = 1, scaleV = 1, offsetU = 0, offsetV = 0;
        void apply(float& u, float& v) const {
            u = u * scaleU + offsetU;
            v = v * scaleV + offsetV;
        }
    };
    [[nodiscard]] const UVTransform& uvTransform() const { return uv_; }

    [[nodiscard]] bool isPlaceholder() const;
    /// True once this texture or its root was disposed.
    [[nodiscard]] virtual bool isDisposed() const = 0;
    /// Frees the storage (root) or detaches from it (sub-texture). The placeholder ignores it.
    virtual void dispose() = 0;

    /// Makes the GPU copy of the storage now, when a renderer's GL context is live (the asset
    /// manager does it as an asset is registered, so that a level's first frame does not upload
    /// everything at once). Without a live context, or once disposed, nothing happens and the
    /// copy is made at first draw. True when the copy is there afterwards.
    bool upload();
    /// True when the storage's GPU copy exists in the live GL context.
    [[nodiscard]] bool isUploaded() const;

protected:
    Texture() = default;
    UVTransform uv_;
};

/// A texture with its own storage: the premultiplied pixels it was made from (kept, so the GPU
/// copy can be made again in a new GL context) and the GPU copy.
class ConcreteTexture : public Texture {
public:
    /// `premultipliedRgba` holds width*height*4 bytes, or nothing for a texture whose content is
    /// only drawn on the GPU (render textures).
    ConcreteTexture(int width, int height, std::vector<std::uint8_t> premultipliedRgba);
    ~ConcreteTexture() override;

    [[nodiscard]] double width() const override { return width_; }
    [[nodiscard]] double height() const override { return height_; }
    [[nodiscard]] ConcreteTexture* root() const override { return const_cast<ConcreteTexture*>(this); }
    [[nodiscard]] Rectangle regionInRoot() const override { return {0, 0, double(width_), double(height_)}; }
    [[nodiscard]] int pixelWidth() const { return width_; }
    [[nodiscard]] int pixelHeight() const { return height_; }
    /// The CPU copy (premultiplied RGBA, rows top to bottom); empty for GPU-only textures.
    [[nodiscard]] const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    [[nodiscard]] bool isDisposed() const override { return disposed_; }
    void dispose() override;

    // -- renderer side (need a current GL context) ---------------------------------------------
    /// The GL texture name, created or uploaded again when the GL context changed. 0 once disposed.
    unsigned glTexture();
    /// Sets the sampling (linear or nearest) of the currently bound GL texture if it differs.
    void applySmoothing(bool smoothing);
    /// A framebuffer object drawing into this texture (made on first use).
    unsigned glFramebuffer();
    /// Called when the GPU content was replaced by drawing (render targets).
    void markGpuContent() { gpuHasContent_ = true; }
    /// True when the GL texture exists in the live GL context (see Texture::upload).
    [[nodiscard]] bool hasGlTexture() const;

private:
    void releaseGpu();

    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    bool disposed_ = false;
    unsigned glName_ = 0;
    unsigned glFbo_ = 0;
    std::uint64_t glGeneration_ = 0;
    int smoothing_ = -1;
    bool gpuHasContent_ = false;
};

} // namespace platform::display
