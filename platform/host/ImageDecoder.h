#pragma once
// Pictures (PNG, JPEG, GIF) decoded from their file bytes into CPU pixels.
//
// Decoding is CPU work on bytes already in memory (the UrlLoader fetched them asynchronously), so
// it runs synchronously on the caller's thread. Bad input (truncated, corrupt, unknown format,
// absurd size) gives an empty result and one logged error naming `what`; never a crash.
// A GIF gives its first frame.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform::host {

/// Straight (not premultiplied) RGBA, 4 bytes a pixel, rows top to bottom, no padding.
/// display::Texture::fromPixels(std::move(b.pixels), b.width, b.height) makes a texture of it.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    [[nodiscard]] bool isValid() const {
        return width > 0 && height > 0 && pixels.size() == std::size_t(width) * std::size_t(height) * 4;
    }
    /// The pixel at (x, y) as 0xRRGGBBAA (x, y inside the bitmap).
    [[nodiscard]] std::uint32_t rgbaAt(int x, int y) const {
        const std::uint8_t* p = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    }
};

/// Undoes premultiplied alpha (what the renderer reads back) in place, so a saved frame shows the
/// colours as blended.
inline void unpremultiply(std::vector<std::uint8_t>& rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            const unsigned v = (unsigned(rgba[i + c]) * 255 + a / 2) / a;
            rgba[i + c] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
        }
    }
}

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;

    /// `what` names the picture in the error message (its URL or asset id).
    [[nodiscard]] virtual std::optional<Bitmap> decode(std::span<const std::uint8_t> bytes,
                                                       std::string_view what = "picture") = 0;

    enum class Format { Unknown, Png, Jpeg, Gif };
    /// Tells the format from the first bytes (the loader uses it to tell pictures from movies).
    [[nodiscard]] static Format sniff(std::span<const std::uint8_t> bytes) {
        auto starts = [&](std::initializer_list<std::uint8_t> sig) {
            if (bytes.size() < sig.size()) return false;
            std::size_t i = 0;
            for (auto b : sig)
                if (bytes[i++] != b) return false;
            return true;
        };
        if (starts({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return Format::Png;
        if (starts({0xFF, 0xD8, 0xFF})) return Format::Jpeg;
        if (starts({'G', 'I', 'F', '8'})) return Format::Gif;
        return Format::Unknown;
    }

    struct PictureSize {
        int width = 0;
        int height = 0;
    };
    /// The size the header declares, read without decoding anything: a PNG's IHDR, a JPEG's first
    /// frame header, a GIF's screen and its first frame (the larger of the two in each direction).
    /// None when the header does not tell (cut short, damaged, not one of the three formats).
    [[nodiscard]] static std::optional<PictureSize> headerSize(std::span<const std::uint8_t> bytes);

    /// Why `bytes` must not reach a decoder: no data, more than INT_MAX bytes, no known signature,
    /// no size in the header, or a side of 0 or over `maxSide` ("unsupported size"). None: the
    /// picture may be decoded as its signature says.
    [[nodiscard]] static std::optional<std::string_view>
    refusalBeforeDecoding(std::span<const std::uint8_t> bytes, int maxSide);
};

} // namespace platform::host
