#include "platform/host/ImageDecoder.h"

#include <algorithm>
#include <climits>

namespace platform::host {

namespace {

// Reads of the header, none past the end of the bytes.
struct HeaderReader {
    std::span<const std::uint8_t> bytes;

    [[nodiscard]] bool has(std::size_t at, std::size_t count) const {
        return at <= bytes.size() && count <= bytes.size() - at;
    }
    [[nodiscard]] std::uint32_t be16(std::size_t at) const {
        return std::uint32_t(bytes[at] << 8) | bytes[at + 1];
    }
    [[nodiscard]] std::uint32_t le16(std::size_t at) const {
        return std::uint32_t(bytes[at + 1] << 8) | bytes[at];
    }
    [[nodiscard]] std::uint32_t be32(std::size_t at) const { return (be16(at) << 16) | be16(at + 2); }
};

std::optional<ImageDecoder::PictureSize> sized(std::uint64_t width, std::uint64_t height) {
    const auto side = [](std::uint64_t v) { return int(std::min<std::uint64_t>(v, INT_MAX)); };
    return ImageDecoder::PictureSize{side(width), side(height)};
}

std::optional<ImageDecoder::PictureSize> pngSize(HeaderReader r) {
    // The signature, then IHDR first: length 13, type, width, height.
    if (!r.has(8, 16) || r.be32(8) != 13 || r.be32(12) != 0x49484452u) return std::nullopt;
    return sized(r.be32(16), r.be32(20));
}

std::optional<ImageDecoder::PictureSize> jpegSize(HeaderReader r) {
    std::size_t at = 2; // after SOI
    while (true) {
        if (!r.has(at, 2) || r.bytes[at] != 0xFF) return std::nullopt;
        while (r.has(at + 1, 1) && r.bytes[at + 1] == 0xFF) // fill bytes
            ++at;
        if (!r.has(at, 2)) return std::nullopt;
        const std::uint8_t marker = r.bytes[at + 1];
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue; // no length
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;          // no frame header first
        if (!r.has(at, 2)) return std::nullopt;
        const std::uint32_t length = r.be16(at);
        if (length < 2) return std::nullopt;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || !r.has(at, 7)) return std::nullopt;
            return sized(r.be16(at + 5), r.be16(at + 3));
        }
        at += length;
    }
}

std::optional<ImageDecoder::PictureSize> gifSize(HeaderReader r) {
    if (!r.has(0, 13)) return std::nullopt;
    std::uint32_t width = r.le16(6), height = r.le16(8);
    const std::uint8_t flags = r.bytes[10];
    std::size_t at = 13 + ((flags & 0x80) ? 3u * (2u << (flags & 7)) : 0u);
    // Every block up to the trailer (or the end of the data). A decoder that meets a byte that
    // starts no block, or a frame it cannot read, may look for the next image descriptor anywhere
    // after it, so such a file is refused (a frame without pixels, data cut short); every image
    // counts, where it sits on the screen.
    bool image = false;
    while (r.has(at, 1)) {
        const std::uint8_t block = r.bytes[at];
        if (block == 0x3B) break;
        if (block == 0x2C) {
            if (!r.has(at, 11) || r.le16(at + 5) == 0 || r.le16(at + 7) == 0) return std::nullopt;
            width = std::max(width, r.le16(at + 1) + r.le16(at + 5));
            height = std::max(height, r.le16(at + 3) + r.le16(at + 7));
            const std::uint8_t local = r.bytes[at + 9];
            at += 10 + ((local & 0x80) ? 3u * (2u << (local & 7)) : 0u);
            // The LZW code size: codes have at most 12 bits.
            if (!r.has(at, 1) || r.bytes[at] > 11) return std::nullopt;
            ++at;
            image = true;
        } else if (block == 0x21 && r.has(at, 2)) {
            at += 2;
        } else {
            return std::nullopt;
        }
        // The block's data, in sub-blocks up to an empty one.
        while (r.has(at, 1) && r.bytes[at] != 0)
            at += 1 + std::size_t(r.bytes[at]);
        if (!r.has(at, 1)) return std::nullopt;
        ++at;
    }
    if (!image) return std::nullopt;
    return sized(width, height);
}

} // namespace

std::optional<ImageDecoder::PictureSize> ImageDecoder::headerSize(std::span<const std::uint8_t> bytes) {
    const HeaderReader reader{bytes};
    switch (sniff(bytes)) {
    case Format::Png:
        return pngSize(reader);
    case Format::Jpeg:
        return jpegSize(reader);
    case Format::Gif:
        return gifSize(reader);
    case Format::Unknown:
        break;
    }
    return std::nullopt;
}

std::optional<std::string_view> ImageDecoder::refusalBeforeDecoding(std::span<const std::uint8_t> bytes,
                                                                    int maxSide) {
    if (bytes.empty()) return "no data";
    if (bytes.size() > std::size_t(INT_MAX)) return "too large";
    if (sniff(bytes) == Format::Unknown) return "not a PNG, JPEG or GIF picture";
    const auto size = headerSize(bytes);
    if (!size) return "its header is damaged or cut short";
    if (size->width <= 0 || size->height <= 0 || size->width > maxSide || size->height > maxSide)
        return "unsupported size";
    return std::nullopt;
}

} // namespace platform::host
