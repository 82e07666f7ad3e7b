#pragma once
// Picture decoding with SDL_image (PNG, JPEG, GIF; GIF gives its first frame).

#include "platform/host/ImageDecoder.h"

namespace platform::backends::native {

class SdlImageDecoder final : public host::ImageDecoder {
public:
    /// Larger pictures are refused (a texture that size would not fit any GPU we target).
    static constexpr int kMaxSide = 8192;

    SdlImageDecoder();
    [[nodiscard]] std::optional<host::Bitmap> decode(std::span<const std::uint8_t> bytes,
                                                     std::string_view what = "picture") override;
};

} // namespace platform::backends::native
